/*
 * Turns the analyst's CSV tables into checked values, and any fault in them into an InputError at
 * its file, line and column. parseCsvTable splits the text into a header and rows of the header's
 * width, CsvColumns maps the required and optional column names to their positions in that header,
 * and the two parse functions then check each row's cells. Observations become a run input name, a
 * stage index and a date; parameter ranges become a numeric field with bounds and an optional
 * initial value. The stage helpers look up, list and label the names held in stageFields.
 */
#include "analysis/analysis_tables.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>

#include "analysis/input_error.h"
#include "calibrate/fields.h"
#include "cli/command_line.h"
#include "io/csv.h"
#include "io/run_input.h"
#include "model/phenology.h"
#include "report/format.h"

namespace tarven {

// Counts days from 1970-01-01 in the proleptic Gregorian calendar, so 1970-01-02 gives 1 and
// earlier dates give negative counts; the count is meaningful for dates that isCountableDate
// accepts.
long long daysSinceEpoch(const CalendarDate& date) {
  const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                        std::chrono::month(static_cast<unsigned>(date.month)),
                                        std::chrono::day(static_cast<unsigned>(date.day))};
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

// Years are kept to 1..9999, the years that the four-digit YYYY form can write.
bool isCountableDate(const CalendarDate& date) {
  return date.year >= 1 && date.year <= 9999 && isValidDate(date.year, date.month, date.day);
}

// Lowers each character of the given name and compares it with the stored name as it stands; names
// of another length are passed over at once. The result is the position in stageFields, or nullopt
// when nothing matches.
std::optional<int> stageIndex(std::string_view name) {
  for (std::size_t i = 0; i < stageFields.size(); ++i) {
    const std::string_view known = stageFields[i].name;
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t c = 0; c < known.size() && same; ++c)
      same = std::tolower(static_cast<unsigned char>(name[c])) == known[c];
    if (same) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Joins the stage names with ", " for error messages.
std::string stageNameList() {
  std::string list;
  for (const StageField& stage : stageFields)
    list += (list.empty() ? "" : ", ") + std::string(stage.name);
  return list;
}

// The labels are parallel to stageFields by index, and the static_assert keeps the two counts
// equal; stage must lie in 0..size-1, as no check is made here.
std::string stageLabel(int stage) {
  static const char* const labels[] = {"Planting", "Radicle", "Emergence", "V0", "Unifoliate",
                                       "R0",       "R1",      "R3.5",      "R5", "R7"};
  static_assert(std::size(labels) == stageFields.size());
  return labels[stage];
}

namespace {

// A table as the analyst writes it: a header line that names the columns,
// then one row per line, each with as many fields as the header.
struct CsvTable {
  // The name that every error from this table reports.
  std::string fileName;
  CsvRecord header;
  std::vector<CsvRecord> rows;
};

// The column just after the end of line `line` (from 2) of a text.
int lineEndColumn(std::string_view text, int line) {
  std::size_t start = 0;
  for (int n = 1; n < line; ++n) start = text.find('\n', start) + 1;
  std::string_view rest = text.substr(start);
  rest = rest.substr(0, rest.find('\n'));
  if (rest.ends_with('\r')) rest.remove_suffix(1);
  return static_cast<int>(rest.size()) + 1;
}

CsvTable parseCsvTable(const std::string& fileName, std::string_view text) {
  // Cells in this format may escape characters with a backslash.
  CsvReading reading = readCsv(fileName, text, CsvQuoting::backslashEscapes);
  if (reading.error) throw InputError(*reading.error);
  if (reading.records.empty())
    throw InputError(fileName, 1, 1, "no header line (the file is empty)");
  CsvTable table{fileName, std::move(reading.records.front()), {}};
  const std::size_t width = table.header.cells.size();
  for (auto row = reading.records.begin() + 1; row != reading.records.end(); ++row) {
    // With a 3-field header, a 4-field row is reported at its fourth cell, cells[3], and a 2-field
    // row at the end of its line.
    if (row->cells.size() != width) {
      // the first field too many, or the end of the line where one is missing
      const int column =
          row->cells.size() > width ? row->cells[width].column : lineEndColumn(text, row->line);
      throw InputError(fileName, row->line, column,
                       std::to_string(row->cells.size()) + " fields where the header has " +
                           std::to_string(width));
    }
    // The reading is dropped after this loop, so its rows can be moved rather than copied.
    table.rows.push_back(std::move(*row));
  }
  return table;
}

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
  // The required names first, then the optional ones; each name's index is also its index in
  // positions_.
  std::vector<std::string> names_;
  // Column position in the header for each name, or -1 while the header has not named it.
  std::vector<int> positions_;
};

// Header names must match exactly, with case counted. Unknown and repeated names are reported at
// their header cell as the header is walked left to right, and a missing required column only
// after that, at column 1.
CsvColumns::CsvColumns(const CsvTable& table, const std::vector<std::string>& required,
                       const std::vector<std::string>& optional) {
  names_ = required;
  names_.insert(names_.end(), optional.begin(), optional.end());
  positions_.assign(names_.size(), -1);
  std::string known;
  for (const std::string& name : names_) known += (known.empty() ? "" : ", ") + name;
  const CsvRecord& header = table.header;
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    const CsvCell& cell = header.cells[i];
    const auto found = std::find(names_.begin(), names_.end(), cell.text);
    if (found == names_.end())
      throw InputError(table.fileName, header.line, cell.column,
                       "unknown column '" + cell.text + "' (the columns are " + known + ")");
    int& position = positions_[found - names_.begin()];
    if (position >= 0)
      throw InputError(table.fileName, header.line, cell.column,
                       "column '" + cell.text + "' stands twice");
    position = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < required.size(); ++i)
    if (positions_[i] < 0)
      throw InputError(table.fileName, header.line, 1,
                       "missing column '" + required[i] + "' (the columns are " + known + ")");
}

// A linear search; a name outside names_ also yields -1.
int CsvColumns::operator[](std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return positions_[i];
  return -1;
}

}  // namespace

// Each row keeps its line and its date column, so that later checks can point back at the date
// cell.
ObservationTable parseObservations(const std::string& fileName, std::string_view text) {
  const CsvTable table = parseCsvTable(fileName, text);
  const CsvColumns columns(table, {"run_input", "stage", "date"});
  ObservationTable observations{fileName, {}};
  for (const CsvRecord& row : table.rows) {
    const CsvCell& runInput = row.cells[columns["run_input"]];
    const CsvCell& stage = row.cells[columns["stage"]];
    const CsvCell& date = row.cells[columns["date"]];
    if (runInput.text.empty())
      throw InputError(fileName, row.line, runInput.column, "no run input file named");
    const auto index = stageIndex(stage.text);
    if (!index)
      throw InputError(
          fileName, row.line, stage.column,
          "unknown stage '" + stage.text + "' (the stages are " + stageNameList() + ")");
    // The date must first parse, and then lie in the years that can be counted.
    const auto day = parseIsoDate(date.text);
    if (!day || !isCountableDate(*day))
      throw InputError(fileName, row.line, date.column,
                       "'" + date.text + "' is not a date written as YYYY-MM-DD");
    observations.rows.push_back({runInput.text, *index, *day, row.line, date.column});
  }
  return observations;
}

std::vector<ParameterRange> parseParameterRanges(const std::string& fileName,
                                                 std::string_view text) {
  const CsvTable table = parseCsvTable(fileName, text);
  const CsvColumns columns(table, {"name", "lower", "upper"}, {"initial"});
  std::vector<ParameterRange> ranges;
  for (const CsvRecord& row : table.rows) {
    const CsvCell& name = row.cells[columns["name"]];
    // Field names resolve through the run input's field list; word fields and repeated names are
    // rejected below.
    const auto field = runInputFieldIndex(name.text);
    if (!field)
      throw InputError(fileName, row.line, name.column,
                       "unknown field '" + name.text +
                           "' (the fields are named as tarven-check names them: maturityGroup, "
                           "R1Factor, TminR1, ...)");
    const FieldKind type = runInputFieldKind(*field);
    if (type == FieldKind::word)
      throw InputError(fileName, row.line, name.column,
                       "field '" + name.text + "' holds a word, not a number");
    for (const ParameterRange& earlier : ranges)
      if (earlier.field == *field)
        throw InputError(fileName, row.line, name.column,
                         "field '" + name.text + "' is listed twice (first on line " +
                             std::to_string(earlier.line) + ")");
    // The largest magnitude the field's type holds.
    const double limit = type == FieldKind::whole    ? std::numeric_limits<int>::max()
                         : type == FieldKind::single ? std::numeric_limits<float>::max()
                                                     : std::numeric_limits<double>::max();
    // Reads one number cell of the row and bounds it by limit; for a whole field, an upper bound
    // of 3e9 fails because it exceeds the int maximum of 2147483647.
    const auto number = [&](const char* column) -> std::optional<double> {
      const int position = columns[column];
      if (position < 0) return std::nullopt;
      const CsvCell& cell = row.cells[position];
      // Only the optional initial column may be left blank, which means there is no initial value.
      if (cell.text.empty() && std::string_view(column) == "initial") return std::nullopt;
      const auto value = parseNumber(cell.text);
      if (!value)
        throw InputError(fileName, row.line, cell.column,
                         std::string(column) + " '" + cell.text + "' is not a finite number");
      if (std::fabs(*value) > limit)
        throw InputError(
            fileName, row.line, cell.column,
            std::string(column) + " " + cell.text + " does not fit field '" + name.text + "'");
      return value;
    };
    // lower and upper are required columns, so number either returns a value for them or throws,
    // and the dereferences hold.
    ParameterRange range{name.text,         *field,  *number("lower"), *number("upper"),
                         number("initial"), row.line};
    // The negated test also rejects equal bounds, and any NaN if one ever got this far.
    if (!(range.lower < range.upper)) {
      const CsvCell& lower = row.cells[columns["lower"]];
      throw InputError(fileName, row.line, lower.column,
                       "lower bound " + lower.text + " is not below the upper bound " +
                           row.cells[columns["upper"]].text);
    }
    // The bounds themselves are allowed as initial values.
    if (range.initial && (*range.initial < range.lower || *range.initial > range.upper)) {
      const CsvCell& initial = row.cells[columns["initial"]];
      throw InputError(fileName, row.line, initial.column,
                       "initial value " + initial.text + " lies outside its bounds");
    }
    ranges.push_back(range);
  }
  // A table with a header but no rows gives nothing to vary, and the fault is put at the header
  // line.
  if (ranges.empty())
    throw InputError(fileName, table.header.line, 1, "no field to vary (no rows)");
  return ranges;
}

}  // namespace tarven
