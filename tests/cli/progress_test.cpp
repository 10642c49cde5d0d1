// The progress line of the tools: what it draws and when, on a clock the
// test moves by hand, and how messages to the same terminal get lines of
// their own.

#include "cli/progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarven {
namespace {

struct Terminal {
  std::ostringstream screen;
  double now = 100.0;
  ProgressLine::Clock clock() {
    return [this] { return now; };
  }
};

TEST(ProgressLine, WorkThatEndsBeforeTheFirstRedrawLeavesNothing) {
  Terminal t;
  {
    ProgressLine line(t.screen, "run", "runs", 3, t.clock());
    for (int i = 0; i < 3; ++i) {
      t.now += 0.05;
      line.advance();
    }
  }  // finished by the destructor
  EXPECT_EQ(t.screen.str(), "");
}

TEST(ProgressLine, RedrawsInPlaceAtMostFiveTimesASecondAndEndsWithTheTotals) {
  Terminal t;
  ProgressLine line(t.screen, "run", "runs", 10, t.clock());
  t.now += 0.1;
  line.advance();  // too soon to draw
  EXPECT_EQ(t.screen.str(), "");
  t.now += 0.2;
  line.advance(2);  // 3 done in 0.3 s: 10 a second, 0.7 s left
  EXPECT_EQ(t.screen.str(), "\r3 of 10 runs, 10.0 runs/s, 0:01 left");
  t.now += 0.1;
  line.advance();  // within 0.2 s of the last drawing
  t.now += 1.6;
  line.advance(6);  // 10 done in 2 s; the shorter line wipes the longer one's end
  EXPECT_EQ(t.screen.str(),
            "\r3 of 10 runs, 10.0 runs/s, 0:01 left"
            "\r10 of 10 runs, 5.00 runs/s, 0:00 left");
  line.finish();
  line.finish();  // once
  EXPECT_EQ(t.screen.str(),
            "\r3 of 10 runs, 10.0 runs/s, 0:01 left"
            "\r10 of 10 runs, 5.00 runs/s, 0:00 left"
            "\r10 runs, 5.00 runs/s, 0:02 in all    \n");
}

TEST(ProgressLine, WithoutATotalShowsTheCountAndTheRateOnly) {
  Terminal t;
  ProgressLine line(t.screen, "run", "runs", std::nullopt, t.clock());
  t.now += 4000;
  line.advance(123456789);
  EXPECT_EQ(t.screen.str(), "\r123,456,789 runs, 30,864 runs/s");
}

TEST(ProgressLine, MessagesClearTheLineAndKeepLinesOfTheirOwn) {
  Terminal t;
  ProgressLine line(t.screen, "run", "runs", 4, t.clock());
  t.now += 1;
  line.advance();
  const std::string first = "\r1 of 4 runs, 1.00 runs/s, 0:03 left";
  ASSERT_EQ(t.screen.str(), first);
  // the program's failure messages have no line end
  line.messages() << "Input file could not open!";
  line.messages() << "File *** could not open!";
  std::string messages = "\r";
  messages.append(first.size() - 1, ' ')
      .append("\rInput file could not open!File *** could not open!");
  EXPECT_EQ(t.screen.str(), first + messages);
  t.now += 1;
  line.advance();  // below the messages
  EXPECT_EQ(t.screen.str(), first + messages + "\n2 of 4 runs, 1.00 runs/s, 0:02 left");
  line.messages() << "a whole line\n";
  t.now += 1;
  line.advance();
  EXPECT_EQ(t.screen.str().substr(t.screen.str().rfind("a whole")),
            "a whole line\n\r3 of 4 runs, 1.00 runs/s, 0:01 left");
}

TEST(ProgressLine, MessagesPassUnchangedWhileNoLineIsShown) {
  Terminal t;
  ProgressLine line(t.screen, "run", "runs", 4, t.clock());
  line.messages() << "Input file could not open!";
  line.advance();
  line.finish();
  EXPECT_EQ(t.screen.str(), "Input file could not open!");
}

TEST(ProgressLine, TextPieces) {
  const std::pair<long long, const char*> counts[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-45678, "-45,678"}};
  for (auto [n, text] : counts) EXPECT_EQ(groupedCount(n), text);
  const std::pair<double, const char*> rates[] = {
      {6170.4, "6,170"}, {99.6, "100"}, {42.54, "42.5"}, {9.94, "9.94"}, {0.874, "0.87"}};
  for (auto [r, text] : rates) EXPECT_EQ(rateText(r), text);
  const std::pair<double, const char*> durations[] = {
      {0, "0:00"}, {59.4, "0:59"}, {61, "1:01"}, {3599.6, "1:00:00"}, {90061, "25:01:01"}};
  for (auto [s, text] : durations) EXPECT_EQ(durationText(s), text);
  EXPECT_EQ(durationText(-1), "?");
}

}  // namespace
}  // namespace tarven
