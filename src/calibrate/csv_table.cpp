/*
 * Parses a small CSV text into a header row and data rows, keeping each field's 1-based line and
 * column so that every fault can be reported at its place as an InputError. parseCsvTable cuts the
 * text at LF and drops a trailing CR. It skips blank lines and takes the first non-blank line as
 * the header. Every later line must then have as many fields as the header. splitLine tokenizes
 * one line and trims spaces and tabs from each field. CsvColumns is built afterwards from a parsed
 * table: it maps each header name to its index, so rows can be read by name through operator[].
 */
#include "calibrate/csv_table.h"

#include <algorithm>
#include <boost/token_functions.hpp>
#include <boost/tokenizer.hpp>

#include "calibrate/input_error.h"

namespace tarven {

namespace {

// Only space and tab count as blank; any other whitespace stays part of a field.
bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

bool isBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), isBlankChar);
}

// The fields of one line, each with the column where it starts (its first
// character that is not a blank).
std::vector<CsvCell> splitLine(const std::string& fileName, int lineNumber, std::string_view line) {
  using Separator = boost::escaped_list_separator<char>;
  using Tokenizer = boost::tokenizer<Separator, std::string_view::const_iterator>;
  std::vector<CsvCell> cells;
  // Backslash is the escape, comma the separator and double quote the quote; the tokenizer runs
  // over the original line, so token.base() stays a position within it.
  const Tokenizer tokens(line.begin(), line.end(), Separator('\\', ',', '"'));
  // Tracks where the current field starts in the raw line, for its column and for the column of a
  // tokenizer error.
  auto fieldStart = line.begin();
  try {
    for (auto token = tokens.begin(); token != tokens.end(); ++token) {
      // The column is taken from the raw text after skipping leading blanks, so a quoted field
      // points at its opening quote: for `a, "b"` the second field starts at index 2, skips to
      // index 3 and gets column 4.
      auto first = fieldStart;
      while (first != line.end() && isBlankChar(*first)) ++first;
      std::string text = *token;
      const auto notBlank = [](char c) { return !isBlankChar(c); };
      // Trims the decoded text, so blanks inside quotes at a field's edges go too: `" x "` becomes
      // "x".
      text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
      text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
      cells.push_back({std::move(text), static_cast<int>(first - line.begin()) + 1});
      // base() is just past this field's comma, which makes it the start of the next field, or the
      // line's end after the last field.
      fieldStart = token.base();
    }
  } catch (const boost::escaped_list_error& e) {
    // fieldStart is still the start of the field being read when the tokenizer throws, so the
    // error points there; it is column 1 when the first field fails.
    throw InputError(fileName, lineNumber, static_cast<int>(fieldStart - line.begin()) + 1,
                     std::string("cannot read this field: ") + e.what());
  }
  return cells;
}

}  // namespace

CsvTable parseCsvTable(const std::string& fileName, std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte-order mark
  CsvTable table;
  table.fileName = fileName;
  bool haveHeader = false;
  int lineNumber = 0;
  std::size_t pos = 0;
  // lineNumber counts blank lines too, so rows and errors carry the file's real line numbers.
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A text that ends in '\n' leaves pos equal to its size, so the loop stops without an extra
    // empty line.
    pos = end + 1;
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (isBlankLine(line)) continue;
    CsvRow row{lineNumber, splitLine(fileName, lineNumber, line)};
    // The first non-blank line is the header, even when blank lines come before it.
    if (!haveHeader) {
      table.header = std::move(row);
      haveHeader = true;
      continue;
    }
    if (row.cells.size() != table.header.cells.size()) {
      // Extra fields point at the first field beyond the header's count; too few point one past
      // the line's end. Example: with a 3-field header, the row `1,2` (3 bytes) gives column 4.
      const int column = row.cells.size() > table.header.cells.size()
                             ? row.cells[table.header.cells.size()].column
                             : static_cast<int>(line.size()) + 1;
      throw InputError(fileName, lineNumber, column,
                       std::to_string(row.cells.size()) + " fields where the header has " +
                           std::to_string(table.header.cells.size()));
    }
    table.rows.push_back(std::move(row));
  }
  // Reached for an empty text or one made only of blank lines.
  if (!haveHeader) throw InputError(fileName, 1, 1, "no header line (the file is empty)");
  return table;
}

CsvColumns::CsvColumns(const CsvTable& table, const std::vector<std::string>& required,
                       const std::vector<std::string>& optional) {
  // Required names come first, so slots below required.size() are the required ones; -1 in
  // positions_ means the name has not been seen in the header.
  names_ = required;
  names_.insert(names_.end(), optional.begin(), optional.end());
  positions_.assign(names_.size(), -1);
  std::string known;
  // Builds "a, b, c" from all known names for the error messages.
  for (const std::string& name : names_) known += (known.empty() ? "" : ", ") + name;
  const CsvRow& header = table.header;
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    const CsvCell& cell = header.cells[i];
    // Header text must equal a name exactly, after the trimming done in splitLine.
    const auto found = std::find(names_.begin(), names_.end(), cell.text);
    if (found == names_.end())
      throw InputError(table.fileName, header.line, cell.column,
                       "unknown column '" + cell.text + "' (the columns are " + known + ")");
    int& position = positions_[found - names_.begin()];
    // A slot that is already set means the header names this column a second time.
    if (position >= 0)
      throw InputError(table.fileName, header.line, cell.column,
                       "column '" + cell.text + "' stands twice");
    position = static_cast<int>(i);
  }
  // Only required slots are checked; an optional column may stay -1. Column 1 is used because a
  // missing column has no place of its own.
  for (std::size_t i = 0; i < required.size(); ++i)
    if (positions_[i] < 0)
      throw InputError(table.fileName, header.line, 1,
                       "missing column '" + required[i] + "' (the columns are " + known + ")");
}

// A name in neither list also gives -1, the same as an optional column that is absent.
int CsvColumns::operator[](std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return positions_[i];
  return -1;
}

}  // namespace tarven
