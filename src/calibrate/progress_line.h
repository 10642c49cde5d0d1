#pragma once
// One line of progress on a terminal for long work: done out of the most
// there may be, the rate, the time left and a word about the state, written
// over itself at most five times a second. Stays silent when not on a
// terminal, so that logs and pipes get only the results.

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace tarven {

class EvaluationProgress {
 public:
  EvaluationProgress(std::ostream& out, bool terminal, std::string what);
  // `done` of at most `total` (units of `what`), and `note` after them.
  // Callers on several threads must not call it at once.
  void update(long done, long total, std::string_view note = {});
  // Clears the line, so that what follows starts on a clean line.
  void finish();

 private:
  std::ostream& out_;
  bool terminal_;
  std::string what_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shown_;
  std::size_t width_ = 0;
};

}  // namespace tarven
