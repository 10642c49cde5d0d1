#pragma once
// What every tool shares below its command line: the exit statuses, where
// it talks, and the faults that end its work, each with its exit status (the
// front door, cli/command_line.h, turns one into its message on standard
// error and the status).

#include <ostream>
#include <stdexcept>
#include <string>

namespace tarven {

// The exit status of every tool.
inline constexpr int exitDone = 0;       // the work is done
inline constexpr int exitRunFailed = 1;  // the work is done, but a run (or a check) failed
inline constexpr int exitWrongUse = 2;   // a mistake in the arguments; nothing was done

// Where a tool talks: results on `out`, messages on `err`, and a progress
// line on `err` when it is a terminal.
struct ToolConsole {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
};

// A fault that ends a tool's work with an exit status.
class ToolFault : public std::runtime_error {
 public:
  // `named`: the message is shown after the program's name ("tarven-calibrate:
  // MESSAGE"); otherwise it stands alone (it names its file itself).
  ToolFault(const std::string& message, int status, bool named)
      : std::runtime_error(message), status_(status), named_(named) {}
  int status() const { return status_; }
  bool named() const { return named_; }

 private:
  int status_;
  bool named_;
};

// Wrong use that is not tied to a place in a file: exit status 2, the
// message after the program's name.
class UsageError : public ToolFault {
 public:
  explicit UsageError(const std::string& message) : ToolFault(message, exitWrongUse, true) {}
};

}  // namespace tarven
