#include "io/tokens.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace tarven {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t endOfLastToken(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return end;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves to the start of the next token; false (and stops) at the end of the text.
bool startToken(TokenCursor& cursor) {
  if (cursor.stop != TokenStop::none) return false;
  while (cursor.pos < cursor.text.size() && isBlank(cursor.text[cursor.pos])) ++cursor.pos;
  if (cursor.pos == cursor.text.size()) {
    cursor.stop = TokenStop::endOfText;
    cursor.stopPos = cursor.pos;
    return false;
  }
  cursor.tokenStart = cursor.pos;
  return true;
}

bool fail(TokenCursor& cursor, TokenStop why) {
  cursor.stop = why;
  cursor.stopPos = cursor.pos;
  return false;
}

std::size_t wordLength(const TokenCursor& cursor) { return wordAt(cursor.text, cursor.pos).size(); }

// Converts the validated decimal text of a real with the C library, which
// rounds correctly to the nearest value of the type.
template <typename Real>
bool convertRealByStrtod(std::string_view digits, Real& value) {
  char small[64];
  std::string large;
  const char* text;
  if (digits.size() < sizeof small) {
    digits.copy(small, digits.size());
    small[digits.size()] = '\0';
    text = small;
  } else {
    large.assign(digits);
    text = large.c_str();
  }
  Real result;
  if constexpr (std::is_same_v<Real, float>) {
    result = std::strtof(text, nullptr);
  } else {
    result = std::strtod(text, nullptr);
  }
  if (std::isinf(result)) return false;  // too large for the type
  value = result;
  return true;
}

// The common case of the weather file, a short decimal without exponent such
// as "-12.8": its digits, the point aside, make a whole number m of at most
// 2^53 with f digits after the point, f at most 22. Then m and 10^f are both
// exact doubles, and the one correctly rounded division m / 10^f is the
// double nearest the decimal value, the very double strtod gives. False,
// with `value` untouched, for any other text.
bool convertShortDecimal(std::string_view digits, double& value) {
  static constexpr double powersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t p = 0;
  const bool negative = digits[0] == '-';
  if (digits[0] == '+' || digits[0] == '-') ++p;
  std::uint64_t m = 0;
  int digitCount = 0;
  int fractionDigits = -1;  // -1 until the point
  for (; p < digits.size(); ++p) {
    const char c = digits[p];
    if (c == '.') {
      fractionDigits = 0;
      continue;
    }
    if (!isDigit(c) || ++digitCount > 19) return false;  // an exponent, or too long for m
    m = m * 10 + static_cast<std::uint64_t>(c - '0');
    if (fractionDigits >= 0) ++fractionDigits;
  }
  if (fractionDigits < 0) fractionDigits = 0;
  if (m > (std::uint64_t{1} << 53) || fractionDigits > 22) return false;
  const double magnitude = static_cast<double>(m) / powersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return true;
}

// Converts the validated decimal text of a real to the nearest value of the
// type. std::from_chars rounds correctly, as strtod does, at a fraction of
// its cost; a number that it reports out of the type's normal range (too
// large, subnormal or underflowing to 0) goes to strtod, whose rules decide.
template <typename Real>
bool convertReal(std::string_view digits, Real& value) {
  const char* first = digits.data() + (digits[0] == '+' ? 1 : 0);  // from_chars takes no '+'
  const char* last = digits.data() + digits.size();
  if constexpr (std::is_same_v<Real, double>) {
    if (convertShortDecimal(digits, value)) return true;
  }
  Real result;
  const auto [end, ec] = std::from_chars(first, last, result);
  if (ec != std::errc() || end != last) return convertRealByStrtod(digits, value);
  value = result;
  return true;
}

template <typename Real>
bool readReal(TokenCursor& cursor, Real& value) {
  if (!startToken(cursor)) return false;
  const std::string_view rest = cursor.text.substr(cursor.pos);
  const std::size_t length = scanReal(rest);
  if (length == 0) return fail(cursor, TokenStop::notANumber);
  Real result{};
  if (!convertReal(rest.substr(0, length), result)) return fail(cursor, TokenStop::outOfRange);
  value = result;
  cursor.pos += length;
  return true;
}

}  // namespace

std::size_t scanInt(std::string_view text) {
  std::size_t p = 0;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  const std::size_t digitsStart = p;
  while (p < text.size() && isDigit(text[p])) ++p;
  return p == digitsStart ? 0 : p;
}

std::size_t scanReal(std::string_view text) {
  std::size_t p = 0;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  std::size_t digits = 0;
  while (p < text.size() && isDigit(text[p])) ++p, ++digits;
  if (p < text.size() && text[p] == '.') {
    ++p;
    while (p < text.size() && isDigit(text[p])) ++p, ++digits;
  }
  if (digits == 0) return 0;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
    const std::size_t exponentStart = q;
    while (q < text.size() && isDigit(text[q])) ++q;
    if (q == exponentStart) return 0;  // "1e" or "1e+" cannot be read
    p = q;
  }
  return p;
}

TextPosition textPosition(std::string_view text, std::size_t offset) {
  TextPosition where;
  const std::size_t end = offset < text.size() ? offset : text.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++where.line;
      where.column = 1;
    } else {
      ++where.column;
    }
  }
  return where;
}

std::string_view wordAt(std::string_view text, std::size_t offset) {
  std::size_t end = offset;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return offset < end ? text.substr(offset, end - offset) : std::string_view{};
}

bool skipWord(TokenCursor& cursor) {
  if (!startToken(cursor)) return false;
  cursor.pos += wordLength(cursor);
  return true;
}

bool readWord(TokenCursor& cursor, std::string& word) {
  if (!startToken(cursor)) return false;
  const std::size_t length = wordLength(cursor);
  word.assign(cursor.text.substr(cursor.pos, length));
  cursor.pos += length;
  return true;
}

bool readInt(TokenCursor& cursor, int& value) {
  if (!startToken(cursor)) return false;
  const std::string_view rest = cursor.text.substr(cursor.pos);
  const std::size_t length = scanInt(rest);
  if (length == 0) return fail(cursor, TokenStop::notANumber);
  const std::size_t signLength = rest[0] == '+' || rest[0] == '-' ? 1 : 0;
  if (length - signLength <= 9) {
    // nine digits or fewer always fit: the usual day, month, year and day of year
    int magnitude = 0;
    for (std::size_t p = signLength; p < length; ++p) magnitude = magnitude * 10 + (rest[p] - '0');
    value = rest[0] == '-' ? -magnitude : magnitude;
    cursor.pos += length;
    return true;
  }
  int result = 0;
  const std::size_t skipSign = rest[0] == '+' ? 1 : 0;  // from_chars takes a '-' but no '+'
  const auto [end, ec] = std::from_chars(rest.data() + skipSign, rest.data() + length, result);
  if (ec != std::errc() || end != rest.data() + length) return fail(cursor, TokenStop::outOfRange);
  value = result;
  cursor.pos += length;
  return true;
}

bool readDouble(TokenCursor& cursor, double& value) { return readReal(cursor, value); }

bool skipReal(TokenCursor& cursor) {
  if (!startToken(cursor)) return false;
  const std::string_view rest = cursor.text.substr(cursor.pos);
  const std::size_t length = scanReal(rest);
  if (length == 0) return fail(cursor, TokenStop::notANumber);
  // Without an exponent, fewer than 300 characters stay far below the
  // largest double, so only a longer real or one with an exponent needs
  // converting to learn whether it fits.
  const std::string_view real = rest.substr(0, length);
  const bool exponent =
      std::any_of(real.begin(), real.end(), [](char c) { return c == 'e' || c == 'E'; });
  double ignored;
  if ((length >= 300 || exponent) && !convertReal(real, ignored))
    return fail(cursor, TokenStop::outOfRange);
  cursor.pos += length;
  return true;
}
bool readFloat(TokenCursor& cursor, float& value) { return readReal(cursor, value); }

}  // namespace tarven
