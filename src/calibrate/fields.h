#pragma once
// The numeric fields of a run input by the names of runInputFields (the
// names of the input checker and of the CSV tables), so that a table can
// name the values it changes. Each value is stored in the field's own type:
// a single-precision field takes the value the run input reader gives for
// the number written in its shortest form, a whole number field the nearest
// whole number.

#include <optional>
#include <string>
#include <string_view>

#include "io/run_input.h"

namespace tarven {

enum class FieldType { word, whole, single, real };

// The index in runInputFields of the field of this name, if there is one.
std::optional<int> runInputFieldIndex(std::string_view name);
FieldType runInputFieldType(int field);

// Puts `value` into a numeric field (not a word field), in the field's type.
void setRunInputField(RunInput& input, int field, double value);
// The value of a numeric field.
double runInputFieldValue(const RunInput& input, int field);
// A value as the field holds it, in its shortest exact form ("3.2" for the
// single-precision 3.2, "12" for a whole number).
std::string formatFieldValue(int field, double value);

// The value a numeric field would hold after setRunInputField(value).
double storedFieldValue(int field, double value);

}  // namespace tarven
