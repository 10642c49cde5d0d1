#pragma once
// A finding about an input file at a place in its text, in the form compilers
// use, so that editors jump to it:
//
//   FILE:LINE:COLUMN: error: MESSAGE
//   FILE:LINE:COLUMN: warning: MESSAGE
//
// Lines and columns count from 1; a column counts bytes (a tab is one). The
// input checker reports its findings so, and a run reports so the input files
// whose reading stopped before the end of what the model needs.

#include <cstddef>
#include <string>
#include <string_view>

#include "io/tokens.h"

namespace tarven {

enum class Severity { error, warning, note };

struct Diagnostic {
  std::string file;
  TextPosition where;
  Severity severity = Severity::error;
  std::string message;
};

// A diagnostic at byte `offset` of the file's text.
Diagnostic diagnosticAt(const std::string& file, std::string_view text, std::size_t offset,
                        Severity severity, std::string message);

// The word at byte `offset` of a text, as a message quotes it: a word longer
// than 40 bytes is cut there (never inside a UTF-8 character) and ends in
// "...", so that a megabyte of digits makes no megabyte of message.
std::string quotedWord(std::string_view text, std::size_t offset);

// "FILE:LINE:COLUMN: error: MESSAGE", without a line end.
std::string diagnosticLine(const Diagnostic& diagnostic);
// "error: MESSAGE", without the place: for a finding about values that
// need not come from a file.
std::string diagnosticLineWithoutPlace(const Diagnostic& diagnostic);

}  // namespace tarven
