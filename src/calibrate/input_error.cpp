/*
 * Formats the located text once, in the constructor, and also keeps the file, line and column
 * apart so callers can read the place without parsing it. Example: ("t.csv", 3, 5, "x") gives
 * "t.csv:3:5: error: x".
 */
#include "calibrate/input_error.h"

namespace tarven {

namespace {

std::string located(const std::string& file, int line, int column, const std::string& message) {
  std::string text = file;
  for (const std::string& part : {std::string(":"), std::to_string(line), std::string(":"),
                                  std::to_string(column), std::string(": error: "), message})
    text.append(part);
  return text;
}

}  // namespace

InputError::InputError(const std::string& file, int line, int column, const std::string& message)
    : std::runtime_error(located(file, line, column, message)),
      file_(file),
      line_(line),
      column_(column) {}

}  // namespace tarven
