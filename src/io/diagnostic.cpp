#include "io/diagnostic.h"

namespace tarven {

namespace {

const char* severityName(Severity s) {
  switch (s) {
    case Severity::error:
      return "error";
    case Severity::warning:
      return "warning";
    default:
      return "note";
  }
}

}  // namespace

Diagnostic diagnosticAt(const std::string& file, std::string_view text, std::size_t offset,
                        Severity severity, std::string message) {
  return {file, textPosition(text, offset), severity, std::move(message)};
}

std::string diagnosticLine(const Diagnostic& d) {
  return d.file + ':' + std::to_string(d.where.line) + ':' + std::to_string(d.where.column) + ": " +
         severityName(d.severity) + ": " + d.message;
}

}  // namespace tarven
