/*
 * Builds InputErrors, whose message is the diagnostic's one-line form and whose exit status is
 * wrong use; the second constructor fills in a Diagnostic of error severity.
 */
#include "analysis/input_error.h"

#include <utility>

namespace tarven {

InputError::InputError(Diagnostic diagnostic)
    : ToolFault(diagnosticLine(diagnostic), exitWrongUse, false),
      diagnostic_(std::move(diagnostic)) {}

InputError::InputError(const std::string& file, int line, int column, const std::string& message)
    : InputError(Diagnostic{file, {line, column}, Severity::error, message}) {}

}  // namespace tarven
