#include "calibrate/fields.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "report/format.h"

namespace tarven {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

std::optional<int> runInputFieldIndex(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(runInputFields)); ++i)
    if (name == runInputFields[i].name) return i;
  return std::nullopt;
}

FieldType runInputFieldType(int field) {
  return std::visit(Overloaded{[](std::string RunInput::*) { return FieldType::word; },
                               [](int RunInput::*) { return FieldType::whole; },
                               [](float RunInput::*) { return FieldType::single; },
                               [](double RunInput::*) { return FieldType::real; }},
                    runInputFields[field].member);
}

double storedFieldValue(int field, double value) {
  switch (runInputFieldType(field)) {
    case FieldType::whole:
      return std::nearbyint(value);
    case FieldType::single: {
      // the float that the run input reader gives for the value as written
      // in its shortest form, as the Python module sets such fields
      if (!std::isfinite(value)) return static_cast<float>(value);
      char text[32];
      const char* end = std::to_chars(text, text + sizeof text, value).ptr;
      float single = 0;
      std::from_chars(text, end, single);
      return single;
    }
    case FieldType::real:
      return value;
    case FieldType::word:
      break;
  }
  throw std::invalid_argument(std::string(runInputFields[field].name) + " is not a number");
}

void setRunInputField(RunInput& input, int field, double value) {
  const double stored = storedFieldValue(field, value);
  std::visit(Overloaded{[&](std::string RunInput::*) {},
                        [&](int RunInput::*m) { input.*m = static_cast<int>(stored); },
                        [&](float RunInput::*m) { input.*m = static_cast<float>(stored); },
                        [&](double RunInput::*m) { input.*m = stored; }},
             runInputFields[field].member);
}

double runInputFieldValue(const RunInput& input, int field) {
  return std::visit(Overloaded{[&](std::string RunInput::*) -> double {
                                 throw std::invalid_argument(
                                     std::string(runInputFields[field].name) + " is not a number");
                               },
                               [&](int RunInput::*m) -> double { return input.*m; },
                               [&](float RunInput::*m) -> double { return input.*m; },
                               [&](double RunInput::*m) -> double { return input.*m; }},
                    runInputFields[field].member);
}

std::string formatFieldValue(int field, double value) {
  switch (runInputFieldType(field)) {
    case FieldType::whole:
      return std::to_string(static_cast<long long>(value));
    case FieldType::single:
      return shortest(static_cast<float>(value));
    default:
      return shortest(value);
  }
}

}  // namespace tarven
