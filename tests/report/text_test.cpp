// Report text: numbers must come out exactly as printf writes them, and each
// console row must reach the console whole and flushed.

#include "report/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tarven {
namespace {

std::string printfFixed(double value, int decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string built(Fixed real) {
  TextBuilder text;
  text << real;
  return text.text;
}

TEST(ReportText, RealsAreWrittenAsPrintfWritesThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {
      0.0,    -0.0,   40.78,    47.61,
      1.5,    3.0f,   4.3f,     0.6f,  // the single-precision values as doubles
      0.125,  0.375,  2.675,    1.005,
      0.045,                                      // ties and near-ties of the decimal
      -0.004, -0.005, -0.05,    99999999999.995,  // rounding to -0.00, and carries
      5e-324, 1e-300, 1e300,    -1.7976931348623157e308,
      nan,    -nan,   HUGE_VAL, -HUGE_VAL,
  };
  for (double value : values)
    for (int decimals : {1, 2}) EXPECT_EQ(built({value, decimals}), printfFixed(value, decimals));

  // V-stages and hypocotyl lengths are reals of a few digits; any double at all too.
  std::mt19937_64 random(7);
  for (int k = 0; k < 100000; ++k) {
    double value;
    if (k % 2 == 0) {
      value = static_cast<double>(random() % 4000000) / 1000.0 - 2000.0;
    } else {
      const unsigned long long bits = random();
      std::memcpy(&value, &bits, sizeof value);
    }
    const int decimals = 1 + k % 2;
    ASSERT_EQ(built({value, decimals}), printfFixed(value, decimals)) << value;
  }
}

TEST(ReportText, WholeNumbersAndWords) {
  TextBuilder text;
  text << "DOY" << '\t' << 0 << ' ' << -99 << ' ' << 2147483647 << ' ' << (-2147483647 - 1) << ' '
       << 366LL << ' ' << -9223372036854775807LL << ' ' << std::string("NEWYORK");
  EXPECT_EQ(text.text, "DOY\t0 -99 2147483647 -2147483648 366 -9223372036854775807 NEWYORK");
}

// A console that keeps what each flush delivered.
class FlushLog : public std::stringbuf {
 public:
  std::vector<std::string> flushed;

 protected:
  int sync() override {
    flushed.push_back(str());
    str("");
    return 0;
  }
};

TEST(ReportText, EachConsoleRowIsWrittenWholeAndFlushed) {
  FlushLog log;
  std::ostream console(&log);
  ConsoleRow(console) << "Latitude       : \t" << Fixed{40.78, 2};
  ConsoleRow(console) << "";
  ConsoleRow(console) << "\n\nSoybean Development:";
  ConsoleRow(console) << "R1 (First flower)      " << 177 << "          " << 6 << '/' << 26;
  const std::vector<std::string> expected = {"Latitude       : \t40.78\n", "\n",
                                             "\n\nSoybean Development:\n",
                                             "R1 (First flower)      177          6/26\n"};
  EXPECT_EQ(log.flushed, expected);
}

}  // namespace
}  // namespace tarven
