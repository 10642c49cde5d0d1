/*
 * Parses the CSV's decimal texts into a digit string and a base-ten exponent, so no value passes
 * through binary floating point. parseDecimal trims blanks, drops underscores and splits out sign,
 * digits and exponent. multiply forms exact products digit by digit. tenthsText rounds by looking
 * at the first dropped digit, and decimalText writes a number back with its own digits. Digits
 * carry no leading zeros and zero is exactly "0", which isBelowZero and tenthsText depend on.
 */
#include "csv2weather/decimal.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tarven {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           // Only the text is lowered, so each word must be written in lowercase: "INF" matches
           // "inf".
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Whether `text` is a NaN: "nan" or "snan", any case, with digits after it.
bool isNotANumberWord(std::string_view text) {
  // Nothing but digits may follow the word, so "NaN", "snan" and "nan12" match while "nanx" does
  // not.
  for (std::string_view word : {"snan", "nan"}) {
    if (text.size() >= word.size() && equalsIgnoringCase(text.substr(0, word.size()), word) &&
        std::all_of(text.begin() + static_cast<long>(word.size()), text.end(), isDigit))
      return true;
  }
  return false;
}

// The digits without leading zeros, "0" for none.
std::string withoutLeadingZeros(std::string digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// The same value with no trailing zeros in its digits (zero as 0E0).
DecimalNumber normalised(DecimalNumber number) {
  number.digits = withoutLeadingZeros(number.digits);
  // Every zero, signed or not, becomes {false, "0", 0}, so -0 and 0.00 compare equal.
  if (number.digits == "0") return {false, "0", 0};
  while (number.digits.back() == '0') {
    number.digits.pop_back();
    ++number.exponent;
  }
  return number;
}

constexpr std::size_t maxRoundedDigits = 28;

}  // namespace

DecimalKind parseDecimal(std::string_view text, DecimalNumber& number) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  std::string plain;
  for (char c : text)
    if (c != '_') plain += c;
  std::string_view rest = plain;
  // Reset first, so after notFinite or notANumber the result holds at most the sign.
  number = DecimalNumber{};
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    number.negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (equalsIgnoringCase(rest, "inf") || equalsIgnoringCase(rest, "infinity") ||
      isNotANumberWord(rest))
    return DecimalKind::notFinite;
  std::string digits;
  long long exponent = 0;
  std::size_t at = 0;
  bool anyDigit = false;
  for (; at < rest.size() && isDigit(rest[at]); ++at) digits += rest[at], anyDigit = true;
  if (at < rest.size() && rest[at] == '.') {
    for (++at; at < rest.size() && isDigit(rest[at]); ++at) {
      digits += rest[at];
      --exponent;
      anyDigit = true;
    }
  }
  // With no digit on either side of the point, "", "." and "e5" are not numbers.
  if (!anyDigit) return DecimalKind::notANumber;
  if (at < rest.size() && (rest[at] == 'e' || rest[at] == 'E')) {
    ++at;
    bool below = false;
    if (at < rest.size() && (rest[at] == '+' || rest[at] == '-')) below = rest[at++] == '-';
    if (at == rest.size()) return DecimalKind::notANumber;
    long long written = 0;
    for (; at < rest.size() && isDigit(rest[at]); ++at)
      written = std::min(written * 10 + (rest[at] - '0'), 1'000'000'000'000LL);  // far past any use
    // "+0.25e-1" has digits "025" and exponent -2 from the point, then -3 here; trimmed, that is
    // 25E-3, or 0.025.
    exponent += below ? -written : written;
  }
  if (at != rest.size()) return DecimalKind::notANumber;
  number.digits = withoutLeadingZeros(digits);
  number.exponent = exponent;
  return DecimalKind::number;
}

DecimalNumber multiply(const DecimalNumber& a, const DecimalNumber& b) {
  // Schoolbook multiplication: digit i of a times digit j of b lands in cell i + j + 1, counted
  // from the most significant end, and the carries are pushed leftwards afterwards.
  std::vector<int> product(a.digits.size() + b.digits.size(), 0);
  for (std::size_t i = a.digits.size(); i-- > 0;)
    for (std::size_t j = b.digits.size(); j-- > 0;)
      product[i + j + 1] += (a.digits[i] - '0') * (b.digits[j] - '0');
  for (std::size_t k = product.size(); k-- > 1;) {
    product[k - 1] += product[k] / 10;
    product[k] %= 10;
  }
  std::string digits;
  for (int digit : product) digits += static_cast<char>('0' + digit);
  // 2.5 (25E-1) times 3.6 (36E-1) fills cells "0900", giving digits "900" with exponent -2, that
  // is 9.00; a zero product may keep a minus sign.
  return {a.negative != b.negative, withoutLeadingZeros(digits), a.exponent + b.exponent};
}

bool sameValue(const DecimalNumber& a, const DecimalNumber& b) {
  const DecimalNumber x = normalised(a), y = normalised(b);
  return x.negative == y.negative && x.digits == y.digits && x.exponent == y.exponent;
}

// Relies on zero being exactly "0", so -0 is not below zero.
bool isBelowZero(const DecimalNumber& number) { return number.negative && number.digits != "0"; }

std::string decimalText(const DecimalNumber& number) {
  const std::string& digits = number.digits;
  const auto count = static_cast<long long>(digits.size());
  const long long leftDigits = number.exponent + count;
  // plain notation, or one digit before the point and an exponent
  const long long dotPlace = number.exponent <= 0 && leftDigits > -6 ? leftDigits : 1;
  std::string text = number.negative ? "-" : "";
  if (dotPlace <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-dotPlace), '0') + digits;
  } else if (dotPlace >= count) {
    text += digits + std::string(static_cast<std::size_t>(dotPlace - count), '0');
  } else {
    const auto split = static_cast<std::size_t>(dotPlace);
    text += digits.substr(0, split) + '.' + digits.substr(split);
  }
  if (leftDigits != dotPlace) {
    const long long shown = leftDigits - dotPlace;
    text += (shown < 0 ? "E" : "E+") + std::to_string(shown);
  }
  return text;
}

std::optional<std::string> tenthsText(const DecimalNumber& number) {
  if (number.digits == "0") return "0.0";
  std::string tenths;  // the value in tenths, a whole number
  const auto count = static_cast<long long>(number.digits.size());
  // An exponent of -1 or more means at most one decimal, so the tenths are the digits plus
  // exponent + 1 zeros: 2.5 (25E-1) gives "25", and 30 (3E1) gives "300".
  if (number.exponent >= -1) {
    // Checked before any zeros are appended, so a huge exponent never builds a huge string.
    if (count + number.exponent + 1 > static_cast<long long>(maxRoundedDigits)) return std::nullopt;
    tenths = withoutLeadingZeros(number.digits +
                                 std::string(static_cast<std::size_t>(number.exponent + 1), '0'));
  } else {
    const long long dropped = -1 - number.exponent;  // digits after the tenths
    if (dropped > count) {
      tenths = "0";
    } else {
      const auto kept = static_cast<std::size_t>(count - dropped);
      // For 0.05 (digits "5", exponent -2) nothing is kept, so the tenths start at "0" and
      // digits[0] is the first dropped digit, which rounds 0.05 up to 0.1.
      tenths = kept == 0 ? "0" : number.digits.substr(0, kept);
      // The rounding works on the magnitude, so only the first dropped digit decides: 0.25 keeps
      // "2", sees '5' and becomes "3", or 0.3.
      if (number.digits[kept] >= '5') {  // half or more of a tenth: away from zero
        std::size_t k = tenths.size();
        while (k > 0 && tenths[k - 1] == '9') tenths[--k] = '0';
        if (k == 0)
          tenths.insert(tenths.begin(), '1');
        else
          ++tenths[k - 1];
      }
      tenths = withoutLeadingZeros(tenths);
    }
    if (tenths.size() > maxRoundedDigits) return std::nullopt;
  }
  // A single digit gets a leading zero so the split below has a whole part: "3" becomes "0.3".
  if (tenths.size() < 2) tenths.insert(tenths.begin(), '0');
  std::string text =
      (number.negative && tenths.find_first_not_of('0') != std::string::npos) ? "-" : "";
  return text + tenths.substr(0, tenths.size() - 1) + '.' + tenths.back();
}

}  // namespace tarven
