#pragma once
// The CSV reader of the tools: the design tables of tarven-design and the
// tables of observed dates and parameter ranges of the analysis tools. A
// byte-order mark at the start is dropped; a line may end in LF or CR LF.
// Every field keeps where it starts, so that a message can point at it, and
// loses the blanks (spaces, tabs) around it.
//
// Two ways of quoting are read:
//  - standard (RFC 4180): a field that starts with a double quote ends at
//    the next lone one and may hold commas, line ends and doubled quotes
//    (""). A blank line is a record of one empty field.
//  - backslash escapes: each line is one record, and blank lines are none.
//    A double quote anywhere in a field opens or closes a part in which
//    commas belong to the field; a backslash takes the character after it
//    as it is (\\, \", \,) or, in \n, stands for a line end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/diagnostic.h"

namespace tarven {

enum class CsvQuoting { standard, backslashEscapes };

struct CsvCell {
  std::string text;  // without the blanks around it, its quotes and escapes resolved
  int column = 1;    // where the field starts on its line (its first byte that is not a blank)
};

struct CsvRecord {
  int line = 0;  // where the record starts, from 1
  std::vector<CsvCell> cells;
};

struct CsvReading {
  std::vector<CsvRecord> records;
  // Where and why the reading stopped: a quoted field that never ends
  // (standard), a backslash at the end of a line or before another
  // character than \, ", a comma or n (backslash escapes).
  std::optional<Diagnostic> error;
};

// The records of the CSV text of the file `fileName` (for the diagnostic).
CsvReading readCsv(const std::string& fileName, std::string_view text, CsvQuoting quoting);

}  // namespace tarven
