/*
 * Parsing helpers for the calibration's input tables. They turn dates into day counts, match and
 * list stage names, and read observations and parameter ranges from CSV text. parseObservations
 * and parseParameterRanges both split the text with parseCsvTable and find columns by name with
 * CsvColumns. They then check each row in turn. The first bad cell throws an InputError naming
 * file, line and column, so a table is accepted whole or not at all.
 */
#include "calibrate/analysis_tables.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

#include "calibrate/csv_table.h"
#include "calibrate/fields.h"
#include "calibrate/input_error.h"
#include "io/run_input.h"
#include "model/phenology.h"
#include "report/format.h"

namespace tarven {

// Counts days from 1970-01-01 in the proleptic Gregorian calendar through std::chrono::sys_days.
// For example, 1970-01-02 gives 1 and 1969-12-31 gives -1. The calibration subtracts two such
// counts to get an error in days.
long long daysSinceEpoch(const CalendarDate& date) {
  const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                        std::chrono::month(static_cast<unsigned>(date.month)),
                                        std::chrono::day(static_cast<unsigned>(date.day))};
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

// Accepts a valid calendar day only in years 1 to 9999. These are the dates the parsers let
// through to daysSinceEpoch.
bool isCountableDate(const CalendarDate& date) {
  return date.year >= 1 && date.year <= 9999 && isValidDate(date.year, date.month, date.day);
}

// Lowercases each character of name and compares it with the stageFields name, so "R1" and "r1"
// both find the same index. A stage name in stageFields that holds an upper-case letter could
// never match. Returns nullopt when no name matches.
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

std::string stageNameList() {
  std::string list;
  for (const StageField& stage : stageFields)
    list += (list.empty() ? "" : ", ") + std::string(stage.name);
  return list;
}

// No bounds check is made: stage must lie in 0..stageFields.size()-1. The static_assert keeps the
// label count equal to the stage count.
std::string stageLabel(int stage) {
  static const char* const labels[] = {"Planting", "Radicle", "Emergence", "V0", "Unifoliate",
                                       "R0",       "R1",      "R3.5",      "R5", "R7"};
  static_assert(std::size(labels) == stageFields.size());
  return labels[stage];
}

namespace {

// A real number written as the whole field.
std::optional<double> parseReal(std::string_view text) {
  double value = 0;
  // from_chars must consume the whole field. "1.5x", an empty field and a leading space are all
  // rejected, and isfinite then rejects inf and nan.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

ObservationTable parseObservations(const std::string& fileName, std::string_view text) {
  const CsvTable table = parseCsvTable(fileName, text);
  // The three columns are required; their positions are looked up once and reused for every row.
  const CsvColumns columns(table, {"run_input", "stage", "date"});
  ObservationTable observations{fileName, {}};
  for (const CsvRow& row : table.rows) {
    const CsvCell& runInput = row.cells[columns["run_input"]];
    const CsvCell& stage = row.cells[columns["stage"]];
    const CsvCell& date = row.cells[columns["date"]];
    // Each row is checked in order: the run input is named, the stage is known, and the date is
    // YYYY-MM-DD and countable.
    if (runInput.text.empty())
      throw InputError(fileName, row.line, runInput.column, "no run input file named");
    const auto index = stageIndex(stage.text);
    if (!index)
      throw InputError(
          fileName, row.line, stage.column,
          "unknown stage '" + stage.text + "' (the stages are " + stageNameList() + ")");
    const auto day = parseIsoDate(date.text);
    if (!day || !isCountableDate(*day))
      throw InputError(fileName, row.line, date.column,
                       "'" + date.text + "' is not a date written as YYYY-MM-DD");
    // The line and date column are kept so that later checks, such as a date outside the weather,
    // can point at this cell.
    observations.rows.push_back({runInput.text, *index, *day, row.line, date.column});
  }
  return observations;
}

std::vector<ParameterRange> parseParameterRanges(const std::string& fileName,
                                                 std::string_view text) {
  const CsvTable table = parseCsvTable(fileName, text);
  // "initial" is optional. columns[...] gives a negative position when it is absent, which the
  // number lambda tests.
  const CsvColumns columns(table, {"name", "lower", "upper"}, {"initial"});
  std::vector<ParameterRange> ranges;
  for (const CsvRow& row : table.rows) {
    const CsvCell& name = row.cells[columns["name"]];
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
    // The duplicate check is a linear scan of the rows already accepted, and its message cites the
    // first row's line.
    for (const ParameterRange& earlier : ranges)
      if (earlier.field == *field)
        throw InputError(fileName, row.line, name.column,
                         "field '" + name.text + "' is listed twice (first on line " +
                             std::to_string(earlier.line) + ")");
    // The largest magnitude the field's type holds.
    const double limit = type == FieldKind::whole    ? std::numeric_limits<int>::max()
                         : type == FieldKind::single ? std::numeric_limits<float>::max()
                                                     : std::numeric_limits<double>::max();
    // Returns nullopt for an absent column, or for an empty initial cell. An empty lower or upper
    // cell fails parseReal and throws. A value whose magnitude exceeds limit throws too: for
    // example, 3e9 for a whole field is above 2147483647.
    const auto number = [&](const char* column) -> std::optional<double> {
      const int position = columns[column];
      if (position < 0) return std::nullopt;
      const CsvCell& cell = row.cells[position];
      if (cell.text.empty() && std::string_view(column) == "initial") return std::nullopt;
      const auto value = parseReal(cell.text);
      if (!value)
        throw InputError(fileName, row.line, cell.column,
                         std::string(column) + " '" + cell.text + "' is not a finite number");
      if (std::fabs(*value) > limit)
        throw InputError(
            fileName, row.line, cell.column,
            std::string(column) + " " + cell.text + " does not fit field '" + name.text + "'");
      return value;
    };
    // The elements of a braced init list are evaluated left to right. So a bad lower cell is
    // reported before a bad upper cell, and both before initial.
    ParameterRange range{name.text,         *field,  *number("lower"), *number("upper"),
                         number("initial"), row.line};
    // The negated test rejects equal bounds as well: lower 1 with upper 1 throws here.
    if (!(range.lower < range.upper)) {
      const CsvCell& lower = row.cells[columns["lower"]];
      throw InputError(fileName, row.line, lower.column,
                       "lower bound " + lower.text + " is not below the upper bound " +
                           row.cells[columns["upper"]].text);
    }
    // An initial value equal to either bound is accepted.
    if (range.initial && (*range.initial < range.lower || *range.initial > range.upper)) {
      const CsvCell& initial = row.cells[columns["initial"]];
      throw InputError(fileName, row.line, initial.column,
                       "initial value " + initial.text + " lies outside its bounds");
    }
    ranges.push_back(range);
  }
  // An empty table is reported at the header's line, column 1.
  if (ranges.empty())
    throw InputError(fileName, table.header.line, 1, "no field to vary (no rows)");
  return ranges;
}

}  // namespace tarven
