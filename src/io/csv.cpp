/*
 * Reads CSV text into records of trimmed cells that remember their line and column, in one of two
 * modes that readCsv chooses after dropping a UTF-8 byte-order mark. readStandard scans the text
 * as one stream, because a quoted field may span lines. readEscaped splits the text at line ends
 * first and hands each line to splitEscapedLine. Both stop at the first error and return the
 * records read so far together with the diagnostic.
 */
#include "io/csv.h"

#include <algorithm>

namespace tarven {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string text) {
  const auto notBlank = [](char c) { return !isBlankChar(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
  text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
  return text;
}

Diagnostic csvError(const std::string& fileName, int line, int column, std::string message) {
  return {fileName, {line, column}, Severity::error, std::move(message)};
}

// One line as a record of fields with backslash escapes; false, with the
// error set, when a field cannot be read.
bool splitEscapedLine(const std::string& fileName, int lineNumber, std::string_view line,
                      CsvRecord& record, std::optional<Diagnostic>& error) {
  std::size_t next = 0;
  // The loop runs once more after a trailing comma, so "a," gives the cells "a" and "". Blank
  // lines never reach here, because readEscaped skips them.
  bool fieldAfterComma = true;  // a line, and a line ending in a comma, end with a field
  while (next < line.size() || fieldAfterComma) {
    const std::size_t start = next;
    // The cell's column is its first non-blank byte, but an error points at the field's start,
    // blanks included.
    std::size_t first = start;
    while (first < line.size() && isBlankChar(line[first])) ++first;
    std::string text;
    bool quoted = false;
    fieldAfterComma = false;
    for (; next < line.size(); ++next) {
      const char c = line[next];
      if (c == '\\') {
        if (++next == line.size() ||
            (line[next] != 'n' && line[next] != '"' && line[next] != ',' && line[next] != '\\')) {
          error = csvError(
              fileName, lineNumber, static_cast<int>(start) + 1,
              std::string("cannot read this field: ") +
                  (next == line.size() ? "cannot end with escape" : "unknown escape sequence"));
          return false;
        }
        text += line[next] == 'n' ? '\n' : line[next];
      } else if (c == ',' && !quoted) {
        ++next;
        fieldAfterComma = true;
        break;
      } else if (c == '"') {
        // A quote only switches whether commas split the field and is dropped from the text. A
        // quote left open simply ends with the line, without an error.
        quoted = !quoted;
      } else {
        text += c;
      }
    }
    record.cells.push_back({trimmed(std::move(text)), static_cast<int>(first) + 1});
  }
  return true;
}

CsvReading readEscaped(const std::string& fileName, std::string_view text) {
  CsvReading reading;
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A line of only spaces and tabs makes no record, but the line count still advances, so later
    // records keep their file line numbers.
    if (std::all_of(line.begin(), line.end(), isBlankChar)) continue;
    CsvRecord record{lineNumber, {}};
    if (!splitEscapedLine(fileName, lineNumber, line, record, reading.error)) return reading;
    reading.records.push_back(std::move(record));
  }
  return reading;
}

CsvReading readStandard(const std::string& fileName, std::string_view text) {
  CsvReading reading;
  CsvRecord record{1, {}};
  std::string field;
  int line = 1, quoteLine = 0, quoteColumn = 0;
  std::size_t lineStart = 0;
  int fieldStart = 1;  // column of the field's first byte
  int firstByte = 0;   // column of its first byte that is not a blank; 0 before it
  bool quoted = false, fieldStarted = false;
  const auto column = [&](std::size_t i) { return static_cast<int>(i - lineStart) + 1; };
  const auto endField = [&](int nextStart) {
    record.cells.push_back({trimmed(std::move(field)), firstByte > 0 ? firstByte : fieldStart});
    field.clear();
    fieldStarted = false;
    fieldStart = nextStart;
    firstByte = 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote. A line end is kept in the field and
      // advances the line count, so later fields count their columns from the new line while the
      // record keeps the line it started on.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') {
          ++line;
          lineStart = i + 1;
        }
        field += c;
      }
    } else if (c == '"' && field.empty() && !fieldStarted) {
      quoted = fieldStarted = true;
      quoteLine = line;
      quoteColumn = firstByte = column(i);
    } else if (c == ',') {
      endField(column(i) + 1);
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      endField(1);
      reading.records.push_back(std::move(record));
      ++line;
      lineStart = i + 1;
      record = {line, {}};
    } else {
      if (firstByte == 0 && !isBlankChar(c)) firstByte = column(i);
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    reading.error = csvError(fileName, quoteLine, quoteColumn, "a quoted field that never ends");
    return reading;
  }
  // A text that ends in a line end leaves nothing pending here, so no empty record follows it. A
  // last line without an end, even "a,", is closed here with its trailing empty cell.
  if (fieldStarted || !field.empty() || !record.cells.empty()) {  // a last line without its end
    endField(1);
    reading.records.push_back(std::move(record));
  }
  return reading;
}

}  // namespace

CsvReading readCsv(const std::string& fileName, std::string_view text, CsvQuoting quoting) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte-order mark
  return quoting == CsvQuoting::standard ? readStandard(fileName, text)
                                         : readEscaped(fileName, text);
}

}  // namespace tarven
