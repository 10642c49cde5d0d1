/*
 * Formats findings as compiler-style text and clips quoted words so that messages stay short.
 */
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

std::string quotedWord(std::string_view text, std::size_t offset) {
  constexpr std::size_t longest = 40;
  const std::string_view word = wordAt(text, offset);
  if (word.size() <= longest) return std::string(word);
  std::size_t cut = longest;
  // a byte 10xxxxxx continues a UTF-8 character: cut before the character
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return std::string(word.substr(0, cut)) + "...";
}

std::string diagnosticLine(const Diagnostic& d) {
  return d.file + ':' + std::to_string(d.where.line) + ':' + std::to_string(d.where.column) + ": " +
         diagnosticLineWithoutPlace(d);
}

std::string diagnosticLineWithoutPlace(const Diagnostic& d) {
  // The parentheses build a std::string first; a char pointer plus a string literal would not
  // compile.
  return severityName(d.severity) + (": " + d.message);
}

}  // namespace tarven
