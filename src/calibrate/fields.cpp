/*
 * Writes a field's value as text according to its kind: whole fields truncate toward zero (12.9
 * gives "12"), and single fields are rounded to float first.
 */
#include "calibrate/fields.h"

#include "report/format.h"

namespace tarven {

std::string formatFieldValue(int field, double value) {
  switch (runInputFieldKind(field)) {
    case FieldKind::whole:
      return std::to_string(static_cast<long long>(value));
    case FieldKind::single:
      return shortest(static_cast<float>(value));
    default:
      return shortest(value);
  }
}

}  // namespace tarven
