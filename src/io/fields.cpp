/*
 * Reads and writes RunInput fields by name or index through runInputFields, whose entries hold a
 * name and a variant of pointers to RunInput members. Each operation visits that variant with
 * Overloaded lambdas, one per member type, so the member's type decides the field's kind and its
 * conversion. The FieldValue path (word, whole or real) checks its values and throws
 * FieldValueError. The index-and-double path serves numeric fields and throws
 * std::invalid_argument for word fields.
 */
#include "io/fields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tarven {

namespace {

// Overloaded joins lambdas into one visitor; the deduction guide lets it be built from the lambdas
// without naming their types.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A real as Python and R print it: its shortest decimal form.
std::string decimal(double value) {
  char text[32];
  // to_chars without a format gives the shortest text that reads back as the same double; 32 bytes
  // hold any such text.
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// field must be an index into runInputFields; it is not checked here.
const RunInputField& fieldAt(int field) { return runInputFields[field]; }

double checkedReal(const RunInputField& field, double value) {
  if (!std::isfinite(value))
    throw FieldValueError(std::string(field.name) + " must be a finite number, not " +
                          decimal(value));
  // A single-precision field also refuses magnitudes beyond the largest float (about 3.4e38),
  // which would become infinity when stored.
  if (fieldKind(field) == FieldKind::single && std::fabs(value) > std::numeric_limits<float>::max())
    throw FieldValueError(std::string(field.name) + " " + decimal(value) +
                          " is too large for single precision");
  return value;
}

}  // namespace

FieldKind fieldKind(const RunInputField& field) {
  return std::visit(Overloaded{[](std::string RunInput::*) { return FieldKind::word; },
                               [](int RunInput::*) { return FieldKind::whole; },
                               [](float RunInput::*) { return FieldKind::single; },
                               [](double RunInput::*) { return FieldKind::real; }},
                    field.member);
}

const RunInputField* findRunInputField(std::string_view name) {
  for (const RunInputField& field : runInputFields)
    if (name == field.name) return &field;
  return nullptr;
}

std::optional<int> runInputFieldIndex(std::string_view name) {
  const RunInputField* field = findRunInputField(name);
  if (!field) return std::nullopt;
  // The index is the entry's distance from the start of the table.
  return static_cast<int>(field - runInputFields);
}

FieldKind runInputFieldKind(int field) { return fieldKind(fieldAt(field)); }

float singleOfDecimal(double value) {
  if (!std::isfinite(value)) return static_cast<float>(value);
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  float single = 0;
  // Parsing the shortest decimal text as a float rounds the written decimal once to the nearest
  // float. A direct cast would instead round the double, which is itself already rounded.
  std::from_chars(text, end, single);
  return single;
}

double decimalOfSingle(float value) {
  if (!std::isfinite(value)) return value;
  char text[32];
  // The float's own shortest text ("0.1" for 0.1f) is read as a double, so 0.1f gives 0.1 rather
  // than 0.100000001490116.
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  double result = 0;
  std::from_chars(text, end, result);
  return result;
}

// Whole fields widen to long long, and single fields go through decimalOfSingle, so a value read
// back prints as it was written.
FieldValue fieldValue(const RunInput& input, const RunInputField& field) {
  return std::visit(
      Overloaded{[&](std::string RunInput::*m) -> FieldValue { return input.*m; },
                 [&](int RunInput::*m) -> FieldValue { return static_cast<long long>(input.*m); },
                 [&](float RunInput::*m) -> FieldValue { return decimalOfSingle(input.*m); },
                 [&](double RunInput::*m) -> FieldValue { return input.*m; }},
      field.member);
}

void setFieldValue(RunInput& input, const RunInputField& field, const FieldValue& value) {
  const std::string name = field.name;
  const auto real = [&]() -> double {
    // Whole numbers are accepted for real fields, and both kinds pass checkedReal before they are
    // stored.
    if (const auto* n = std::get_if<long long>(&value)) return checkedReal(field, double(*n));
    if (const auto* x = std::get_if<double>(&value)) return checkedReal(field, *x);
    throw FieldValueError(name + " must be a real number, not a word");
  };
  std::visit(
      Overloaded{[&](std::string RunInput::*m) {
                   const auto* word = std::get_if<std::string>(&value);
                   if (!word) throw FieldValueError(name + " must be a word");
                   input.*m = *word;
                 },
                 [&](int RunInput::*m) {
                   const auto* n = std::get_if<long long>(&value);
                   if (!n) throw FieldValueError(name + " must be a whole number");
                   // Whole values arrive as long long, so values beyond 32 bits are refused rather
                   // than truncated.
                   if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
                     throw FieldValueError(name + " " + std::to_string(*n) +
                                           " does not fit a whole number of 32 bits");
                   input.*m = static_cast<int>(*n);
                 },
                 [&](float RunInput::*m) { input.*m = singleOfDecimal(real()); },
                 [&](double RunInput::*m) { input.*m = real(); }},
      field.member);
}

double storedFieldValue(int field, double value) {
  switch (runInputFieldKind(field)) {
    case FieldKind::whole:
      // nearbyint rounds in the current rounding mode, which by default goes to nearest with ties
      // to even: 2.5 gives 2 and 3.5 gives 4.
      return std::nearbyint(value);
    case FieldKind::single:
      return singleOfDecimal(value);
    case FieldKind::real:
      return value;
    case FieldKind::word:
      break;
  }
  throw std::invalid_argument(std::string(fieldAt(field).name) + " is not a number");
}

void setRunInputField(RunInput& input, int field, double value) {
  // storedFieldValue throws for word fields, so the string branch below never has a value to
  // store.
  const double stored = storedFieldValue(field, value);
  std::visit(Overloaded{[&](std::string RunInput::*) {},
                        [&](int RunInput::*m) { input.*m = static_cast<int>(stored); },
                        [&](float RunInput::*m) { input.*m = static_cast<float>(stored); },
                        [&](double RunInput::*m) { input.*m = stored; }},
             fieldAt(field).member);
}

double runInputFieldValue(const RunInput& input, int field) {
  // Unlike fieldValue, this widens a float field exactly, so 0.1f reads as 0.100000001490116.
  return std::visit(Overloaded{[&](std::string RunInput::*) -> double {
                                 throw std::invalid_argument(std::string(fieldAt(field).name) +
                                                             " is not a number");
                               },
                               [&](int RunInput::*m) -> double { return input.*m; },
                               [&](float RunInput::*m) -> double { return input.*m; },
                               [&](double RunInput::*m) -> double { return input.*m; }},
                    fieldAt(field).member);
}

}  // namespace tarven
