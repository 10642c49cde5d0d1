#pragma once
// The faults of an analysis's inputs. An InputError is a fault in a table or
// option the analyst gave (observed dates, parameter ranges, the stages
// asked for) at its place: its text has the form the input checker and
// compilers use, so that editors jump to it:  FILE:LINE:COLUMN: error: MESSAGE
// (exit status 2). A RunFailure is a fault in the files of a site-year (a
// run input or weather file that cannot be read, or whose reading stops
// before the end of what the model needs): the runs cannot be made as meant,
// so the work stops (exit status 1).

#include <string>

#include "cli/tool.h"
#include "io/diagnostic.h"

namespace tarven {

class InputError : public ToolFault {
 public:
  explicit InputError(Diagnostic diagnostic);
  InputError(const std::string& file, int line, int column, const std::string& message);
  const Diagnostic& diagnostic() const { return diagnostic_; }
  const std::string& file() const { return diagnostic_.file; }
  int line() const { return diagnostic_.where.line; }
  int column() const { return diagnostic_.where.column; }

 private:
  Diagnostic diagnostic_;
};

class RunFailure : public ToolFault {
 public:
  explicit RunFailure(const std::string& message) : ToolFault(message, exitRunFailed, false) {}
};

}  // namespace tarven
