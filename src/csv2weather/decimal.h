#pragma once
// Decimal numbers as the observations CSV writes them, kept exactly: a
// measurement is rounded to tenths as written (0.25 mm is 0.3 mm, never the
// 0.2 that its nearest binary fraction would give), and wind speeds are
// converted from m/s to km/h without error before they are rounded.

#include <optional>
#include <string>
#include <string_view>

namespace tarven {

// The value (-1)^negative * digits * 10^exponent; digits without leading
// zeros ("0" for zero).
struct DecimalNumber {
  bool negative = false;
  std::string digits = "0";
  long long exponent = 0;
};

// What a text holds as a decimal number: blanks around it are ignored and so
// is every underscore; "1.5", "-.5", "2.", "5E1" and "+0.25e-1" are numbers.
enum class DecimalKind { number, notFinite, notANumber };  // notFinite: Inf, Infinity, NaN, sNaN
DecimalKind parseDecimal(std::string_view text, DecimalNumber& number);

// Exact product.
DecimalNumber multiply(const DecimalNumber& a, const DecimalNumber& b);

// Whether two numbers have the same value (0.50 and .5, -0 and 0 do).
bool sameValue(const DecimalNumber& a, const DecimalNumber& b);

// Below zero (-0 is not).
bool isBelowZero(const DecimalNumber& number);

// The number written with the digits and exponent it was written with,
// in scientific notation when the exponent is above zero or the number is
// very small: "-0.50", "5E+1", "1E-7".
std::string decimalText(const DecimalNumber& number);

// The number rounded to tenths, a half away from zero, with one decimal
// ("0.0", never "-0.0"); empty when the result has more than 28 digits.
std::optional<std::string> tenthsText(const DecimalNumber& number);

}  // namespace tarven
