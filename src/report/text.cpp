#include "report/text.h"

#include <charconv>

namespace tarven {

TextBuilder& operator<<(TextBuilder& to, std::string_view words) {
  to.text.append(words);
  return to;
}

TextBuilder& operator<<(TextBuilder& to, char c) {
  to.text.push_back(c);
  return to;
}

TextBuilder& operator<<(TextBuilder& to, int number) {
  return to << static_cast<long long>(number);
}

TextBuilder& operator<<(TextBuilder& to, long long number) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  to.text.append(digits, written.ptr);
  return to;
}

TextBuilder& operator<<(TextBuilder& to, Fixed real) {
  // std::to_chars with a precision writes the digits printf writes: the
  // exact binary value rounded to the decimals; "nan", "-nan", "inf" and
  // "-inf" alike. The largest double takes 309 digits before the point,
  // which leaves room for up to 80 decimals.
  char digits[400];
  const auto written = std::to_chars(digits, digits + sizeof digits, real.value,
                                     std::chars_format::fixed, real.decimals);
  to.text.append(digits, written.ptr);
  return to;
}

ConsoleRow::~ConsoleRow() {
  row_ << '\n';
  console_.write(row_.text.data(), static_cast<std::streamsize>(row_.text.size()));
  console_.flush();
}

}  // namespace tarven
