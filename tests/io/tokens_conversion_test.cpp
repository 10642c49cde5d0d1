// The conversion of a real token to a number: the reader must give exactly
// the value that the C library's correctly rounded strtod (strtof for single
// precision) gives for the same text, and refuse exactly the numbers that
// are too large for the type. A real that is skipped must be refused or
// accepted as if it were read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "io/tokens.h"

namespace tarven {
namespace {

// What the C library makes of the whole text; false when it is too large.
bool libraryDouble(const std::string& text, double& value) {
  value = std::strtod(text.c_str(), nullptr);
  return !std::isinf(value);
}
bool libraryFloat(const std::string& text, float& value) {
  value = std::strtof(text.c_str(), nullptr);
  return !std::isinf(value);
}

// Same bits, so that 0 and -0 count as different.
template <typename Real>
bool sameBits(Real a, Real b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectLikeLibrary(const std::string& text) {
  SCOPED_TRACE("text \"" + text + "\"");
  double expectedDouble = 0;
  const bool doubleFits = libraryDouble(text, expectedDouble);
  TokenCursor cursor{text};
  double readD = 7.25;
  ASSERT_EQ(readDouble(cursor, readD), doubleFits);
  if (doubleFits) {
    EXPECT_TRUE(sameBits(readD, expectedDouble)) << readD << " vs " << expectedDouble;
  } else {
    EXPECT_EQ(cursor.stop, TokenStop::outOfRange);
  }

  // a dropped column accepts and refuses exactly what readDouble does
  TokenCursor skipping{text};
  EXPECT_EQ(skipReal(skipping), doubleFits);
  EXPECT_EQ(skipping.stop, cursor.stop);
  EXPECT_EQ(skipping.pos, cursor.pos);

  float expectedFloat = 0;
  const bool floatFits = libraryFloat(text, expectedFloat);
  TokenCursor floatCursor{text};
  float readF = 7.25f;
  ASSERT_EQ(readFloat(floatCursor, readF), floatFits);
  if (floatFits) {
    EXPECT_TRUE(sameBits(readF, expectedFloat)) << readF << " vs " << expectedFloat;
  }
}

TEST(TokenConversionTest, HardCasesMatchTheCLibrary) {
  // A table, the cases of one kind on shared lines, laid out by hand.
  // clang-format off
  const char* cases[] = {
      // the everyday numbers of the input files
      "0.0", "-0.0", "+0", "40.78", "-73.97", "-99", "-99.0", "-88", "0.015", "1e-3",
      // whole numbers and decimals around 2^53 digits, 19 digits and 22 decimals
      "9007199254740992", "0.9007199254740992", "-900719925474099.2", "9007199254740991.5",
      "1234567890123456789", "12345678901234567890", "0.0000000000000000000001",
      "0.00000000000000000000001", "1.0000000000000000000001", "-7.999999999999999999",
      // halfway between two doubles, and just off the halfway point
      "9007199254740993", "9007199254740993.0000000000000001", "9007199254740992.9999999999",
      "0.1000000000000000055511151231257827021181583404541015625",
      "2.2250738585072011e-308", "2.2250738585072012e-308",
      // subnormal, the smallest values and those that underflow to 0
      "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
      "1e-320", "-1e-320", "1e-324", "1e-400", "-1e-400", "0.000001e-330",
      "1e-45", "7e-46", "1.4e-45", "1e-50",
      // around the largest values of both types
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
      "-1.7976931348623159e308", "3.4028235e38", "3.40282356e38", "3.4028236e38", "1e39",
      // many digits, huge exponents, leading zeros
      "0.00000000000000000000000000000000000000000000000000000000000000000000000001234",
      "123456789012345678901234567890123456789012345678901234567890.123456789",
      "000000000000000000000000000001.5", "1e0000000000000000000000000000002",
      "1e-99999999999", "1e99999999999", "0e99999999999",
  };
  // clang-format on
  for (const char* text : cases) expectLikeLibrary(text);
  // A mantissa of 800 digits, longer than any fast path.
  std::string longMantissa = "0.";
  longMantissa.append(400, '3').append(400, '7').append("e-5");
  expectLikeLibrary(longMantissa);
}

// Random reals in the forms a weather or run input file may hold, and some
// that only a fuzzer would write.
TEST(TokenConversionTest, RandomRealsMatchTheCLibrary) {
  std::mt19937_64 random(20240909);
  auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string text = random() % 2 ? "-" : "";
    text += digits(1 + random() % 20);
    if (random() % 4 != 0) text.append(".").append(digits(random() % 25));
    if (random() % 3 == 0) {
      text += random() % 2 ? "e" : "E-";
      text += std::to_string(random() % 400);
    }
    expectLikeLibrary(text);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tarven
