#pragma once
// A small CSV table as the analyst writes it (observed dates, parameter
// ranges): a header line that names the columns, then one row per line.
// Fields are split by Boost.Tokenizer's escaped_list_separator: a field may
// stand in double quotes (to hold a comma), and a backslash escapes the
// character after it. Blanks around a field are dropped; blank lines are
// skipped; a line may end in CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace tarven {

struct CsvCell {
  std::string text;
  int column = 1;  // where the field starts on its line, in bytes from 1
};

struct CsvRow {
  int line = 0;  // from 1
  std::vector<CsvCell> cells;
};

struct CsvTable {
  std::string fileName;
  CsvRow header;
  std::vector<CsvRow> rows;
};

// Throws InputError at the place of the fault: a file without a header line,
// a field that the tokenizer cannot read (a backslash at the end of a line,
// an unknown escape), a row whose number of fields differs from the header's.
CsvTable parseCsvTable(const std::string& fileName, std::string_view text);

// The position of every column a table must or may have, by its name in the
// header. Throws InputError naming the file and the header line when a
// required column is missing, a column is not one of the known names, or a
// name stands twice.
class CsvColumns {
 public:
  CsvColumns(const CsvTable& table, const std::vector<std::string>& required,
             const std::vector<std::string>& optional = {});
  // The index of the column, or -1 for an optional column not in the table.
  int operator[](std::string_view name) const;

 private:
  std::vector<std::string> names_;
  std::vector<int> positions_;
};

}  // namespace tarven
