// Where the token reader stops and how offsets map to lines and columns.

#include "io/tokens.h"

#include <gtest/gtest.h>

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
