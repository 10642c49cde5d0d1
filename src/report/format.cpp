/*
 * Text conversions used by the reports. shortestReal catches NaN and the infinities before
 * std::to_chars. csvField returns its input unchanged unless quoting is needed. isoDate passes its
 * three numbers to the CalendarDate overload.
 */
#include "report/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "io/calendar.h"

namespace tarven {

namespace {

template <typename Real>
std::string shortestReal(Real value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::string shortest(double value) { return shortestReal(value); }
std::string shortest(float value) { return shortestReal(value); }

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // Each double quote is doubled inside the quotes: say "hi", becomes "say ""hi""," as one
    // field.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string isoDate(int year, int month, int day) {
  return isoDate(CalendarDate{year, month, day});
}

}  // namespace tarven
