#pragma once
// A fault in a table or option the analyst gave (observed dates, parameter
// ranges, the stages asked for): where it stands and what is wrong. Its text
// has the form the input checker and compilers use, so that editors jump to
// it:  FILE:LINE:COLUMN: error: MESSAGE

#include <stdexcept>
#include <string>

namespace tarven {

class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, int line, int column, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  std::string file_;
  int line_;
  int column_;
};

// A fault in the files of a site-year (a run input or weather file that
// cannot be read, or whose reading stops before the end of what the model
// needs): the runs cannot be made as meant, so the work stops.
class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarven
