#pragma once
// Reading white-space-separated tokens from the text of an input file.
//
// White space is what C's isspace accepts in the "C" locale; a word is a
// maximal run of other characters. A number is read from the start of a word
// and stops at the first character that cannot continue it; the rest of that
// word is where the next token starts ("150.0" read as a whole number gives
// 150 and leaves ".0"). The first token that cannot be read ends the reading
// of the file for good, and the value it was due for is left untouched.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarven {

// Why the reading of a file stopped.
enum class TokenStop {
  none,        // still reading
  endOfText,   // no token left where one was due
  notANumber,  // the token does not start with a number of the kind due
  outOfRange,  // the number does not fit the field's type
};

struct TokenCursor {
  std::string_view text;
  std::size_t pos = 0;               // where the next token is looked for
  TokenStop stop = TokenStop::none;  // set once, at the first token that cannot be read
  std::size_t stopPos = 0;           // offset of the token that could not be read
  std::size_t tokenStart = 0;        // offset of the last token that was read
};

// A place in a file's text, both counted from 1; the column counts bytes
// from the start of the line (a tab is one column).
struct TextPosition {
  int line = 1;
  int column = 1;
};

TextPosition textPosition(std::string_view text, std::size_t offset);

// The word that starts at `offset` (up to the next white space).
std::string_view wordAt(std::string_view text, std::size_t offset);

bool isBlank(char c);

// The offset just after the last token of a text (0 when it has none): where
// a finding about the end of a file points.
std::size_t endOfLastToken(std::string_view text);

// Each function reads the next token; false when the reading has stopped
// (now or earlier), in which case the value is not touched.
bool skipWord(TokenCursor& cursor);
bool readWord(TokenCursor& cursor, std::string& word);
bool readInt(TokenCursor& cursor, int& value);        // signed 32-bit whole number
bool readDouble(TokenCursor& cursor, double& value);  // decimal real, double precision
bool skipReal(TokenCursor& cursor);                   // as readDouble, keeping no value
bool readFloat(TokenCursor& cursor, float& value);    // decimal real, nearest single precision

// Length of the decimal real at the start of `text` (optional sign, digits
// with an optional point and fraction, at least one digit, optional exponent
// with at least one digit), or 0 when it does not start with one.
std::size_t scanReal(std::string_view text);
// Length of the whole number (optional sign, one or more digits), or 0.
std::size_t scanInt(std::string_view text);

}  // namespace tarven
