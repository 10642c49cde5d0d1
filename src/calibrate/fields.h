#pragma once
// The numeric fields of a run input as the analyses name and write them:
// the typed access by name is io's (io/fields.h); what calibration adds is
// the text of a value as a table or report writes it.

#include <string>

#include "io/fields.h"

namespace tarven {

// A value as the field holds it, in its shortest exact form ("3.2" for the
// single-precision 3.2, "12" for a whole number).
std::string formatFieldValue(int field, double value);

}  // namespace tarven
