/*
 * Draws and redraws a progress line on a terminal stream. ProgressLine keeps the count done, the
 * start time, the time of the last draw and the width of the text on screen. advance and update
 * redraw at most every 0.2 s. draw overwrites the line in place and pads it with blanks. finish
 * writes the final line once. MessageBuffer sends message text through clear() so that messages
 * never mix with the line. groupedCount, rateText and durationText format the pieces.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <streambuf>
#include <system_error>

namespace tarven {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ToolTerminal processTerminal() {
  ToolTerminal terminal;
  terminal.outIsTerminal = isatty(STDOUT_FILENO) == 1;
  terminal.errIsTerminal = isatty(STDERR_FILENO) == 1;
  terminal.isRegularFile = [](const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  };
  return terminal;
}

namespace {

constexpr double redrawInterval = 0.2;  // seconds

}  // namespace

std::string groupedCount(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  // Commas are inserted from the right every three digits. For 1234567 the digits have size 7: a
  // comma goes in at 4 ("1234,567"), then at 1 ("1,234,567").
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  return n < 0 ? "-" + digits : digits;
}

std::string rateText(double perSecond) {
  if (!std::isfinite(perSecond) || perSecond < 0) return "?";
  // The thresholds choose the format by the value after rounding. For example, 99.6 rounds to 100
  // and prints "100", 42.5 prints "42.5", and 0.87 prints "0.87".
  if (perSecond >= 99.5) return groupedCount(std::llround(perSecond));
  char text[32];
  std::snprintf(text, sizeof text, perSecond >= 9.95 ? "%.1f" : "%.2f", perSecond);
  return text;
}

std::string durationText(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "?";
  // The value is rounded to whole seconds before it is split. So 59.6 s prints "1:00", and 3725 s
  // prints "1:02:05".
  const long long whole = std::llround(seconds);
  char text[48];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

// Passes messages on to the terminal, clearing the progress line before the
// first character of each.
class ProgressLine::MessageBuffer : public std::streambuf {
 public:
  MessageBuffer(ProgressLine& line) : line_(line) {}

 protected:
  int_type overflow(int_type c) override {
    // A flush request arrives as eof. Returning not_eof reports success without writing anything.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (count <= 0) return 0;
    // The progress line is wiped before the message. Then midLine_ records whether the message
    // ended without a line end, so the next draw starts on a fresh line instead of overwriting the
    // message.
    line_.clear();
    line_.terminal_.write(text, count);
    line_.midLine_ = text[count - 1] != '\n';
    // A failed terminal stream reports zero characters written, which sets the failure state of
    // messages().
    return line_.terminal_ ? count : 0;
  }
  int sync() override { return line_.terminal_.flush() ? 0 : -1; }

 private:
  ProgressLine& line_;
};

// start_ and lastDraw_ both take the construction time, so the first draw waits 0.2 s; work that
// ends sooner draws nothing. messageBuffer_ is declared before messages_, so it exists when the
// stream is built on it.
ProgressLine::ProgressLine(std::ostream& terminal, std::string one, std::string many,
                           std::optional<long long> total, Clock clock)
    : terminal_(terminal),
      one_(std::move(one)),
      many_(std::move(many)),
      total_(total),
      clock_(std::move(clock)),
      start_(clock_()),
      lastDraw_(start_),
      messageBuffer_(std::make_unique<MessageBuffer>(*this)),
      messages_(std::make_unique<std::ostream>(messageBuffer_.get())) {}

// Destruction finishes the line, so a ProgressLine that goes out of scope still ends its line on
// the terminal.
ProgressLine::~ProgressLine() { finish(); }

std::ostream& ProgressLine::messages() { return *messages_; }

void ProgressLine::advance(long long count) {
  done_ += count;
  const double now = clock_();
  // Counting between redraws only adds to done_. For example, with 0.2 s between redraws, 10,000
  // calls in that time cost one draw.
  if (now - lastDraw_ < redrawInterval) return;
  lastDraw_ = now;
  draw(text(now, false));
}

// The note is stored before advancing so the redraw shows it. The difference can be zero or
// negative when `done` does not grow.
void ProgressLine::update(long long done, std::string_view note) {
  note_ = note;
  advance(done - done_);
}

void ProgressLine::finish() {
  if (finished_) return;
  finished_ = true;
  // If nothing was ever drawn, nothing is written, not even a line end.
  if (!everShown_) return;
  draw(text(clock_(), true));
  terminal_ << '\n';
  terminal_.flush();
  // A width of zero makes a later clear() do nothing, so messages after finish are not preceded by
  // blanks.
  shownWidth_ = 0;
}

std::string ProgressLine::text(double now, bool final) const {
  const double elapsed = now - start_;
  // The rate is zero when no time has passed, and the rate and time-left parts are then left out.
  const double rate = elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
  std::string line = groupedCount(done_);
  if (total_ && !final) line += " of " + groupedCount(*total_);
  // The singular form is used only when there is no "of TOTAL" part: "1 of 10 runs" but "1 run".
  line += " " + (done_ == 1 && !(total_ && !final) ? one_ : many_);
  if (elapsed > 0) line += ", " + rateText(rate) + " " + many_ + "/s";
  if (final) {
    line += ", " + durationText(elapsed) + " in all";
  } else if (total_ && rate > 0 && *total_ >= done_) {
    line += ", " + durationText(static_cast<double>(*total_ - done_) / rate) + " left";
  }
  if (!note_.empty()) line += ", " + note_;
  return line;
}

void ProgressLine::draw(const std::string& text) {
  // a message without a line end left the cursor after it: start below it
  terminal_ << (midLine_ ? "\n" : "\r") << text;
  midLine_ = false;
  // Blanks cover the tail of a longer earlier line. For example, text of 35 characters after one
  // of 40 gets 5 blanks, and the remembered width stays 40.
  if (text.size() < shownWidth_) terminal_ << std::string(shownWidth_ - text.size(), ' ');
  shownWidth_ = std::max(shownWidth_, text.size());
  terminal_.flush();
  everShown_ = true;
}

void ProgressLine::clear() {
  if (shownWidth_ == 0) return;
  // Blanks over the whole shown width, then a return, leave the cursor at the start of an empty
  // line for the message.
  terminal_ << '\r' << std::string(shownWidth_, ' ') << '\r';
  shownWidth_ = 0;
}

}  // namespace tarven
