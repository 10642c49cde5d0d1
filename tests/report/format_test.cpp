// Number, CSV field and date forms of the tools' tables.

#include "report/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarven {
namespace {

// The result is the fewest digits that read back as the same value.
TEST(Shortest, WritesTheShortestTextThatReadsBackExactly) {
  EXPECT_EQ(shortest(0.0), "0");
  EXPECT_EQ(shortest(3.0), "3");
  EXPECT_EQ(shortest(0.1), "0.1");
  EXPECT_EQ(shortest(-99.0), "-99");
  EXPECT_EQ(shortest(1e-7), "1e-07");
  // 0.1 + 0.2 is not the double nearest 0.3, so it needs all 17 digits.
  EXPECT_EQ(shortest(0.1 + 0.2), "0.30000000000000004");
  // a single-precision value in its own shortest form, not its double's
  EXPECT_EQ(shortest(4.3f), "4.3");
  // The float overload keeps 4.3f at "4.3"; the same value widened to double needs 16 digits.
  EXPECT_EQ(shortest(static_cast<double>(4.3f)), "4.300000190734863");
}

TEST(Shortest, NamesNotANumberAndTheInfinitiesAsAnalysisToolsReadThem) {
  EXPECT_EQ(shortest(std::nan("")), "NaN");
  EXPECT_EQ(shortest(std::numeric_limits<double>::infinity()), "Inf");
  EXPECT_EQ(shortest(-std::numeric_limits<double>::infinity()), "-Inf");
}

// A field is quoted only if it holds a comma, quote, line feed or carriage return, and any inner
// quotes are doubled.
TEST(CsvField, QuotesOnlyWhatNeedsItAndDoublesQuotes) {
  EXPECT_EQ(csvField("ny_planting.txt"), "ny_planting.txt");
  EXPECT_EQ(csvField(""), "");
  EXPECT_EQ(csvField("a,b"), "\"a,b\"");
  EXPECT_EQ(csvField("CV\"30"), "\"CV\"\"30\"");
  EXPECT_EQ(csvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(csvField("cr\r"), "\"cr\r\"");
}

// Month and day are zero-padded to two digits.
TEST(IsoDate, PadsMonthAndDay) {
  EXPECT_EQ(isoDate(2007, 5, 10), "2007-05-10");
  EXPECT_EQ(isoDate(2015, 12, 31), "2015-12-31");
}

}  // namespace
}  // namespace tarven
