#pragma once
// A progress line for long work of the tools, drawn on a terminal (standard
// error) and redrawn in place:
//
//   1,234 of 10,000 runs, 6,170 runs/s, 0:00:01 left
//   1,234 runs, 6,170 runs/s                 (when the total is not known)
//
// It is redrawn at most five times a second, so that counting costs nothing
// next to the work. Work that ends before the first redraw leaves nothing on
// the terminal; otherwise the line ends with the count, the rate and the
// time taken. Messages to the same terminal go through messages(), which
// clears the line first, so that they stand on lines of their own.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tarven {

// Seconds on the machine's steady clock, from an arbitrary start.
double steadySeconds();

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds, never going back

  // `terminal`: where to draw; `one`, `many`: what is counted ("run",
  // "runs"); `total`: how many there will be, when known.
  ProgressLine(std::ostream& terminal, std::string one, std::string many,
               std::optional<long long> total, Clock clock = steadySeconds);
  ~ProgressLine();  // finish()
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `count` more are done.
  void advance(long long count = 1);
  // `done` are done in all; `note` follows the counts on the line ("best
  // RMSE 3.10 days", say) until the next update.
  void update(long long done, std::string_view note = {});
  // Draws the final line and ends it (when a line was drawn at all); once.
  void finish();
  // A stream to the terminal for messages while the line is shown.
  std::ostream& messages();

  long long done() const { return done_; }

 private:
  class MessageBuffer;
  void draw(const std::string& text);
  void clear();
  std::string text(double now, bool final) const;

  std::ostream& terminal_;
  std::string one_, many_;
  std::optional<long long> total_;
  std::string note_;
  Clock clock_;
  double start_;
  double lastDraw_;
  long long done_ = 0;
  std::size_t shownWidth_ = 0;  // width of the line on the terminal; 0 = none shown
  bool everShown_ = false;
  bool midLine_ = false;  // a message left the cursor after text of its own
  bool finished_ = false;
  std::unique_ptr<MessageBuffer> messageBuffer_;
  std::unique_ptr<std::ostream> messages_;
};

// What a tool learns at start-up of where it runs, to decide on a progress
// line: whether its standard output and standard error are terminals, and
// which paths name regular files (which, unlike pipes, can be read twice,
// once to count what there is to do).
struct ToolTerminal {
  bool outIsTerminal = false;
  bool errIsTerminal = false;
  std::function<bool(const std::string&)> isRegularFile = [](const std::string&) { return false; };
};

// Those of this process.
ToolTerminal processTerminal();

// The pieces of the line, for other displays: 1234567 as "1,234,567"; a
// rate as a whole number from 100 on ("6,170"), with one decimal from 10 on
// ("42.5"), with two below ("0.87"); a duration in whole seconds as "M:SS"
// or "H:MM:SS".
std::string groupedCount(long long n);
std::string rateText(double perSecond);
std::string durationText(double seconds);

}  // namespace tarven
