/*
 * Draws one status line that rewrites itself with a carriage return, throttled by steady-clock
 * time, and blanks it on finish. width_ remembers the last line's length, so a shorter line is
 * padded over what is left of a longer one.
 */
#include "calibrate/progress_line.h"

#include <cstdio>

namespace tarven {

EvaluationProgress::EvaluationProgress(std::ostream& out, bool terminal, std::string what)
    : out_(out),
      terminal_(terminal),
      what_(std::move(what)),
      start_(std::chrono::steady_clock::now()),
      shown_(start_) {}

void EvaluationProgress::update(long done, long total, std::string_view note) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // Redraws at most every 200 ms, but the final update (done reaching total) is always drawn.
  if (now - shown_ < std::chrono::milliseconds(200) && done < total) return;
  shown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // The rate is measured from construction; at zero elapsed time it is 0, which avoids dividing by
  // zero.
  const double rate = seconds > 0 ? done / seconds : 0;
  char text[160];
  int length =
      std::snprintf(text, sizeof text, "%ld/%ld %s, %.0f/s", done, total, what_.c_str(), rate);
  if (rate > 0 && done < total && length > 0 && length < static_cast<int>(sizeof text))
    length += std::snprintf(text + length, sizeof text - length, ", at most %.0f s left",
                            (total - done) / rate);
  // snprintf returns the length it wanted to write, so the length is clamped to what fits in the
  // buffer.
  std::string line(text, length > 0 ? std::min<std::size_t>(length, sizeof text - 1) : 0);
  if (!note.empty()) line += ", " + std::string(note);
  const std::size_t width = line.size();
  // Example: after a 40-character line, a 30-character one gets 10 spaces to cover the old text.
  if (width < width_) line.append(width_ - width, ' ');
  width_ = width;
  out_ << '\r' << line << std::flush;
}

void EvaluationProgress::finish() {
  if (!terminal_ || width_ == 0) return;
  out_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

}  // namespace tarven
