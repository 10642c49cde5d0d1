#pragma once
// Text forms that the tools write: numbers in their shortest exact form,
// CSV fields, ISO 8601 dates.

#include <string>
#include <string_view>

namespace tarven {

// The shortest decimal text that reads back as exactly this value
// (std::to_chars): 0.1 gives "0.1", 3.0 gives "3", 1e-07 gives "1e-07".
// Not-a-number gives "NaN" and the infinities "Inf" and "-Inf", which
// spreadsheets, R and pandas read as such.
std::string shortest(double value);
std::string shortest(float value);

// One CSV field as RFC 4180 writes it: quoted, with its quotes doubled, when
// it holds a comma, a double quote or a line break; as it stands otherwise.
std::string csvField(std::string_view text);

// A date as YYYY-MM-DD (2007-05-10).
std::string isoDate(int year, int month, int day);

}  // namespace tarven
