#pragma once
// The fields of a run input by the names of runInputFields (the names of the
// input checker, of the CSV tables and of the programming interfaces): what
// kind of value each holds, and typed get and set that keep every value in
// the field's own type. A single-precision field takes the float that the
// run input reader gives for the number written in its shortest decimal
// form, so that 4.2 set from any caller is the 4.2 of a file.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "io/run_input.h"

namespace tarven {

// What a field holds: a word, a whole number of 32 bits, a single or a
// double precision real.
enum class FieldKind { word, whole, single, real };

FieldKind fieldKind(const RunInputField& field);
// The field of this name (names are case-sensitive), or null.
const RunInputField* findRunInputField(std::string_view name);
// Its index in runInputFields, if there is one.
std::optional<int> runInputFieldIndex(std::string_view name);
FieldKind runInputFieldKind(int field);

// The float that the run input reader gives for `value` written in its
// shortest decimal form (3.2 gives 3.2f); not-a-number and the infinities
// convert as they are.
float singleOfDecimal(double value);
// The double of a float's shortest decimal form (3.2f gives 3.2, not
// 3.2000000476837158), which singleOfDecimal turns back into the same float.
double decimalOfSingle(float value);

// A value that a field cannot hold: its message names the field.
class FieldValueError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A field's value in the type a caller outside C++ knows: a word, a whole
// number, or a real (a single-precision field as decimalOfSingle gives it).
using FieldValue = std::variant<std::string, long long, double>;

FieldValue fieldValue(const RunInput& input, const RunInputField& field);
// Sets a field from a value of its kind (a word for a word field, a whole
// number for a whole number field, a real or a whole number for a real
// field). FieldValueError for a value of another kind, a whole number
// outside 32 bits, a real that is not finite or too large for single
// precision; the run input is then left as it was.
void setFieldValue(RunInput& input, const RunInputField& field, const FieldValue& value);

// Numeric fields by index, as the analyses vary them: the value a field
// holds after setRunInputField(value) (a whole number field the nearest
// whole number), the setting itself, and the value it holds.
// std::invalid_argument for a word field.
double storedFieldValue(int field, double value);
void setRunInputField(RunInput& input, int field, double value);
double runInputFieldValue(const RunInput& input, int field);

}  // namespace tarven
