// The token rules of the input files: what counts as white space, how far a
// whole number or a real reaches into a word, which numbers cannot be read,
// and that the first token that cannot be read ends the reading for good.

#include "io/tokens.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <climits>
#include <string>

namespace tarven {
namespace {

// What is left of the text after the number: the next word, or "" at the end.
std::string nextWord(TokenCursor& cursor) {
  std::string word;
  readWord(cursor, word);
  return word;
}

struct IntCase {
  const char* text;
  bool read;
  int value;         // when read
  const char* rest;  // next word after the number, when read
  TokenStop stop;    // when not read
};

TEST(TokensTest, WholeNumbers) {
  const IntCase cases[] = {
      {"42", true, 42, "", TokenStop::none},
      {"+5", true, 5, "", TokenStop::none},
      {"-0", true, 0, "", TokenStop::none},
      {"007", true, 7, "", TokenStop::none},
      {"-99", true, -99, "", TokenStop::none},
      {"-88", true, -88, "", TokenStop::none},
      {"150.0", true, 150, ".0", TokenStop::none},
      {"2.5cm", true, 2, ".5cm", TokenStop::none},
      {"1e5", true, 1, "e5", TokenStop::none},
      {"0x10", true, 0, "x10", TokenStop::none},
      {"12-3", true, 12, "-3", TokenStop::none},
      {"2147483647", true, INT_MAX, "", TokenStop::none},
      {"-2147483648", true, INT_MIN, "", TokenStop::none},
      {"2147483648", false, 0, "", TokenStop::outOfRange},
      {"-2147483649", false, 0, "", TokenStop::outOfRange},
      {"99999999999999999999", false, 0, "", TokenStop::outOfRange},
      {"-", false, 0, "", TokenStop::notANumber},
      {"+", false, 0, "", TokenStop::notANumber},
      {"+-5", false, 0, "", TokenStop::notANumber},
      {"--5", false, 0, "", TokenStop::notANumber},
      {".5", false, 0, "", TokenStop::notANumber},
      {"x1", false, 0, "", TokenStop::notANumber},
      {"", false, 0, "", TokenStop::endOfText},
      {" \t\r\n", false, 0, "", TokenStop::endOfText},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    TokenCursor cursor{c.text};
    int value = 12345;
    EXPECT_EQ(readInt(cursor, value), c.read);
    if (c.read) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(nextWord(cursor), c.rest);
    } else {
      EXPECT_EQ(value, 12345) << "a number that cannot be read leaves the value as it was";
      EXPECT_EQ(cursor.stop, c.stop);
    }
  }
}

struct RealCase {
  const char* text;
  bool read;
  double value;
  const char* rest;
  TokenStop stop;
};

TEST(TokensTest, DoublePrecisionReals) {
  const RealCase cases[] = {
      {"40.82", true, 40.82, "", TokenStop::none},
      {"2.5cm", true, 2.5, "cm", TokenStop::none},
      {"150.0", true, 150.0, "", TokenStop::none},
      {"+5", true, 5.0, "", TokenStop::none},
      {"-0", true, 0.0, "", TokenStop::none},
      {"-12.5", true, -12.5, "", TokenStop::none},
      {"1e5", true, 1e5, "", TokenStop::none},
      {"1E-3", true, 1e-3, "", TokenStop::none},
      {"+.5e+1", true, 5.0, "", TokenStop::none},
      {".5", true, 0.5, "", TokenStop::none},
      {"5.", true, 5.0, "", TokenStop::none},
      {"1.e2", true, 100.0, "", TokenStop::none},
      {"1.5e3x", true, 1500.0, "x", TokenStop::none},
      {"1e5.5", true, 1e5, ".5", TokenStop::none},
      {"1..2", true, 1.0, ".2", TokenStop::none},
      {"0x10", true, 0.0, "x10", TokenStop::none},
      {"-99", true, -99.0, "", TokenStop::none},
      {"-88", true, -88.0, "", TokenStop::none},
      {"1e-300", true, 1e-300, "", TokenStop::none},
      // Too small for a double: the nearest double is 0.
      {"1e-400", true, 0.0, "", TokenStop::none},
      {"1.7976931348623157e308", true, DBL_MAX, "", TokenStop::none},
      {"1e400", false, 0, "", TokenStop::outOfRange},
      {"-1e400", false, 0, "", TokenStop::outOfRange},
      {"1e", false, 0, "", TokenStop::notANumber},
      {"1e+", false, 0, "", TokenStop::notANumber},
      {"1E-x", false, 0, "", TokenStop::notANumber},
      {".", false, 0, "", TokenStop::notANumber},
      {"-", false, 0, "", TokenStop::notANumber},
      {"-.e1", false, 0, "", TokenStop::notANumber},
      {"e5", false, 0, "", TokenStop::notANumber},
      {"nan", false, 0, "", TokenStop::notANumber},
      {"NAN", false, 0, "", TokenStop::notANumber},
      {"inf", false, 0, "", TokenStop::notANumber},
      {"-infinity", false, 0, "", TokenStop::notANumber},
      {"NA", false, 0, "", TokenStop::notANumber},
      {"", false, 0, "", TokenStop::endOfText},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    TokenCursor cursor{c.text};
    double value = 7.25;
    EXPECT_EQ(readDouble(cursor, value), c.read);
    if (c.read) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(nextWord(cursor), c.rest);
    } else {
      EXPECT_EQ(value, 7.25) << "a number that cannot be read leaves the value as it was";
      EXPECT_EQ(cursor.stop, c.stop);
    }
  }
}

// Single-precision fields take the float nearest the decimal text itself,
// not the float nearest its double (the two differ when the double lands on
// a tie between two floats).
TEST(TokensTest, SinglePrecisionReals) {
  struct FloatCase {
    const char* text;
    bool read;
    float value;
    TokenStop stop;
  };
  const FloatCase cases[] = {
      {"0.1", true, 0.1f, TokenStop::none},
      {"3.0", true, 3.0f, TokenStop::none},
      {"-99", true, -99.0f, TokenStop::none},
      {"3e38", true, 3e38f, TokenStop::none},
      {"3.4028235e38", true, FLT_MAX, TokenStop::none},
      // 1 + 2^-24 + 9.4e-21: its nearest double is the tie 1 + 2^-24, which
      // would round to 1; the nearest float is 1 + 2^-23.
      {"1.00000005960464477540", true, 1.00000011920928955078125f, TokenStop::none},
      {"1e-50", true, 0.0f, TokenStop::none},
      {"1e39", false, 0, TokenStop::outOfRange},
      {"-1e39", false, 0, TokenStop::outOfRange},
      {"1e", false, 0, TokenStop::notANumber},
      {"inf", false, 0, TokenStop::notANumber},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    TokenCursor cursor{c.text};
    float value = 7.25f;
    EXPECT_EQ(readFloat(cursor, value), c.read);
    if (c.read) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(value, 7.25f);
      EXPECT_EQ(cursor.stop, c.stop);
    }
  }
  // A written 0.1 is used as the exact single-precision value nearest it.
  TokenCursor cursor{"0.1"};
  float tenth = 0;
  ASSERT_TRUE(readFloat(cursor, tenth));
  EXPECT_EQ(static_cast<double>(tenth), 0.100000001490116119384765625);
}

TEST(TokensTest, BlanksAreTheWhiteSpaceOfTheCLocale) {
  for (int c = 0; c < 256; ++c) {
    const bool cSpace = c < 128 && std::isspace(c) != 0;
    EXPECT_EQ(isBlank(static_cast<char>(c)), cSpace) << "character " << c;
  }
  // Carriage return, tab, vertical tab and form feed separate tokens like blanks.
  TokenCursor cursor{"\r5\t6\v7\f8\r\n9 10"};
  for (int expected = 5; expected <= 10; ++expected) {
    int value = 0;
    ASSERT_TRUE(readInt(cursor, value));
    EXPECT_EQ(value, expected);
  }
  int value = 0;
  EXPECT_FALSE(readInt(cursor, value));
  EXPECT_EQ(cursor.stop, TokenStop::endOfText);
}

TEST(TokensTest, NulIsPartOfAWord) {
  const std::string text("a\0b 5\0 7", 8);
  TokenCursor cursor{text};
  std::string word;
  ASSERT_TRUE(readWord(cursor, word));
  EXPECT_EQ(word, std::string("a\0b", 3));
  int value = 0;
  ASSERT_TRUE(readInt(cursor, value));
  EXPECT_EQ(value, 5);
  // The NUL left of "5\0" is the next token, and no number.
  EXPECT_FALSE(readInt(cursor, value));
  EXPECT_EQ(cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(cursor.stopPos, 5u);
  EXPECT_EQ(value, 5);
}

TEST(TokensTest, WordsAreMaximalRunsOfNonBlanks) {
  TokenCursor cursor{"  WEATHER\tFILE\n\nNEW-YORK_2015.txt  "};
  std::string word;
  ASSERT_TRUE(readWord(cursor, word));
  EXPECT_EQ(word, "WEATHER");
  ASSERT_TRUE(skipWord(cursor));
  ASSERT_TRUE(readWord(cursor, word));
  EXPECT_EQ(word, "NEW-YORK_2015.txt");
  EXPECT_FALSE(readWord(cursor, word));
  EXPECT_EQ(word, "NEW-YORK_2015.txt") << "no word left: the word is not touched";
  EXPECT_EQ(cursor.stop, TokenStop::endOfText);
}

// Once a token cannot be read, nothing more is read from the text, even
// tokens that could be read on their own.
TEST(TokensTest, StopIsFinal) {
  TokenCursor cursor{"7 x 5 word 2.5"};
  int whole = 0;
  ASSERT_TRUE(readInt(cursor, whole));
  EXPECT_FALSE(readInt(cursor, whole));
  EXPECT_EQ(cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(cursor.stopPos, 2u);

  std::string word = "before";
  double real = -1.5;
  float single = -2.5f;
  EXPECT_FALSE(skipWord(cursor));
  EXPECT_FALSE(readWord(cursor, word));
  EXPECT_FALSE(readInt(cursor, whole));
  EXPECT_FALSE(readDouble(cursor, real));
  EXPECT_FALSE(readFloat(cursor, single));
  EXPECT_EQ(word, "before");
  EXPECT_EQ(whole, 7);
  EXPECT_EQ(real, -1.5);
  EXPECT_EQ(single, -2.5f);
  EXPECT_EQ(cursor.stop, TokenStop::notANumber) << "the first reason is kept";
  EXPECT_EQ(cursor.stopPos, 2u);

  // The same after the end of the text and after a number out of range.
  TokenCursor ended{"1"};
  ASSERT_TRUE(readInt(ended, whole));
  EXPECT_FALSE(readInt(ended, whole));
  EXPECT_FALSE(readInt(ended, whole));
  EXPECT_EQ(ended.stop, TokenStop::endOfText);

  TokenCursor tooLarge{"1e999 3"};
  int untouched = 7;
  EXPECT_FALSE(readDouble(tooLarge, real));
  EXPECT_FALSE(readInt(tooLarge, untouched));
  EXPECT_EQ(tooLarge.stop, TokenStop::outOfRange);
  EXPECT_EQ(untouched, 7);
}

}  // namespace
}  // namespace tarven

namespace tarven {
namespace {

TEST(TokenCursor, RemembersWhereEachTokenStartsAndWhereItStopped) {
  TokenCursor cursor{"  abc\t12x  \n  zz"};
  std::string word;
  int number = 0;
  ASSERT_TRUE(readWord(cursor, word));
  EXPECT_EQ(cursor.tokenStart, 2u);
  ASSERT_TRUE(readInt(cursor, number));
  EXPECT_EQ(number, 12);
  EXPECT_EQ(cursor.tokenStart, 6u);
  // the text glued to the number is the next token
  ASSERT_TRUE(readWord(cursor, word));
  EXPECT_EQ(word, "x");
  EXPECT_EQ(cursor.tokenStart, 8u);
  EXPECT_FALSE(readInt(cursor, number));
  EXPECT_EQ(cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(cursor.stopPos, 14u);
  EXPECT_EQ(wordAt(cursor.text, cursor.stopPos), "zz");
}

TEST(TextPosition, CountsLinesAndBytesFromOne) {
  const std::string_view text = "ab\n\tcd\n\nx";
  struct Case {
    std::size_t offset;
    int line, column;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{2, 1, 3}, Case{3, 2, 1}, Case{5, 2, 3}, Case{7, 3, 1},
                        Case{8, 4, 1}, Case{9, 4, 2}, Case{99, 4, 2}}) {
    const TextPosition where = textPosition(text, c.offset);
    EXPECT_EQ(where.line, c.line) << "offset " << c.offset;
    EXPECT_EQ(where.column, c.column) << "offset " << c.offset;
  }
}

TEST(WordAt, EndsAtWhiteSpaceAndIsEmptyPastTheText) {
  EXPECT_EQ(wordAt("a bc\td", 2), "bc");
  EXPECT_EQ(wordAt("a bc", 1), "");
  EXPECT_EQ(wordAt("a bc", 10), "");
}

}  // namespace
}  // namespace tarven
