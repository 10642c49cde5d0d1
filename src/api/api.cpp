/*
 * Turns the program's readers, checker and model into plain values that bindings convert: run
 * inputs as named records, weather as shared WeatherData, and single or many runs as column
 * tables. Tables are built column by column through the add helpers, which push one value and one
 * missing flag per row, so a column's size is its count of flags and its typed vector grows in
 * step. Weather is made once, from file text, from a season of a multi-year file or from columns,
 * and is then read by run, messages and runManyTable through a shared pointer to const. Bad given
 * values surface as InputFault, UsageFault or FieldValueError, while the checker's findings on a
 * weather file are kept in the data rather than thrown.
 */
#include "api/api.h"

#include <cmath>
#include <limits>

#include "batch/tables.h"
#include "check/check.h"
#include "io/diagnostic.h"
#include "io/file_system.h"
#include "io/tokens.h"
#include "model/parameters.h"
#include "model/run_many.h"

namespace tarven::api {

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  // Lines are separated by newlines with none at the end, e.g. {"a", "b"} gives "a\nb"; an empty
  // list gives "".
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

Column column(std::string name, ColumnType type) {
  Column c;
  c.name = std::move(name);
  c.type = type;
  return c;
}

// A missing value is stored as 0 with its flag set, so wholes and missing stay the same length.
void addWhole(Column& c, std::optional<long long> value) {
  c.wholes.push_back(value.value_or(0));
  c.missing.push_back(!value);
}
void addReal(Column& c, double value) {
  c.reals.push_back(value);
  // A NaN is stored as it is and also flagged missing.
  c.missing.push_back(std::isnan(value));
}
void addText(Column& c, std::optional<std::string> value) {
  c.texts.push_back(value.value_or(std::string()));
  c.missing.push_back(!value);
}
// A date that epochDay gives no day count for becomes an empty cell.
void addDate(Column& c, const CalendarDate& date) { addWhole(c, epochDay(date)); }

// The checker's findings on a file's text, split into errors and the rest.
void sortFindings(const CheckReport& report, std::vector<std::string>& errors,
                  std::vector<std::string>& warnings) {
  // Only Severity::error goes to errors; every other severity goes to warnings.
  for (const Diagnostic& d : report.diagnostics)
    (d.severity == Severity::error ? errors : warnings).push_back(diagnosticLine(d));
}

}  // namespace

// The message is every diagnostic on its own line; the list is kept as well for bindings that want
// each finding.
InputFault::InputFault(const std::vector<std::string>& diagnostics)
    : std::runtime_error(joined(diagnostics)), diagnostics_(diagnostics) {}

// ---------------------------------------------------------------- run inputs

std::vector<std::string> runInputFieldNames() {
  std::vector<std::string> names;
  // Names come in the order of runInputFields.
  for (const RunInputField& field : runInputFields) names.emplace_back(field.name);
  return names;
}

Record runInputRecord(const RunInput& input) {
  Record record;
  for (const RunInputField& field : runInputFields)
    record.emplace_back(field.name, fieldValue(input, field));
  return record;
}

void setRunInputFields(RunInput& input, const Record& record) {
  // Fields are set on a copy that replaces input only after every field succeeds, so a
  // FieldValueError leaves input as it was; a name given twice ends with its later value.
  RunInput changed = input;
  for (const auto& [name, value] : record) {
    const RunInputField* field = findRunInputField(name);
    if (!field) throw FieldValueError("RunInput has no field '" + name + "'");
    setFieldValue(changed, *field, value);
  }
  input = std::move(changed);
}

ParsedRunInput parseRunInput(std::string text, const std::string& source) {
  // The byte order mark is dropped before checking so the checker sees the text from its first
  // character.
  dropByteOrderMark(text);
  CheckReport report;
  ParsedRunInput parsed;
  parsed.input = checkRunInputText(source, text, report).input;
  // Only errors are kept here; warnings and notes are dropped, unlike parseWeather, which keeps
  // them.
  for (const Diagnostic& d : report.diagnostics)
    if (d.severity == Severity::error) parsed.errors.push_back(diagnosticLine(d));
  return parsed;
}

// ---------------------------------------------------------------- weather

std::optional<WeatherHeader> placeOf(const WeatherData& weather) {
  // A header read only in part gives no place.
  if (!weather.file.headerComplete) return std::nullopt;
  return weather.file.weather.header;
}

SharedWeather parseWeather(std::string text, const std::string& source) {
  auto weather = std::make_shared<WeatherData>();
  dropByteOrderMark(text);
  weather->source = source;
  CheckReport report;
  weather->file = checkWeatherText(source, text, report);
  weather->file.cursor = TokenCursor{};  // the text is gone once parsed
  // The checker's errors are stored, not thrown, so weather with errors still makes a WeatherData
  // whose findings messages reports later.
  sortFindings(report, weather->errors, weather->warnings);
  return weather;
}

SharedWeather parseSeasonWeather(std::string text, const std::string& source,
                                 const CalendarDate& start) {
  auto weather = std::make_shared<WeatherData>();
  dropByteOrderMark(text);
  weather->source = source;
  std::string error;
  // A non-empty error becomes an InputFault with the source but no line or column; this path
  // leaves errors and warnings empty.
  weather->file = tarven::parseSeasonWeather(text, start, error);
  if (!error.empty()) throw InputFault({source + ": error: " + error});
  return weather;
}

namespace {

// The weather columns in file order, as weatherRecords names them.
constexpr std::array<const char*, 11> weatherColumnNames = {
    "year",   "day",     "month",    "doy",    "rain_mm", "tmax_c",
    "tmin_c", "srad_mj", "wind_kmh", "tdew_c", "et0_mm"};

}  // namespace

SharedWeather weatherFromColumns(const WeatherColumns& given) {
  // One pointer per name, in weatherColumnNames order, into the vectors that given holds.
  std::array<const std::vector<double>*, weatherColumnNames.size()> c{};
  for (std::size_t j = 0; j < c.size(); ++j) {
    const auto found = given.columns.find(weatherColumnNames[j]);
    // Every name is required; columns under other names are ignored.
    if (found == given.columns.end())
      throw UsageFault(std::string("the weather has no column ") + weatherColumnNames[j]);
    if (found->second.size() != seasonRecords)
      throw UsageFault(std::string("weather column ") + weatherColumnNames[j] + " has " +
                       std::to_string(found->second.size()) + " values, not 365");
    c[j] = &found->second;
  }
  std::array<WeatherDay, seasonRecords> days{};
  for (std::size_t k = 0; k < seasonRecords; ++k) {
    // Values are doubles; the whole fields are cut toward zero by static_cast, e.g. 2023.0 gives
    // 2023.
    const auto at = [&](std::size_t column) { return (*c[column])[k]; };
    WeatherDay& d = days[k];
    d.year = static_cast<int>(at(0));
    d.day = static_cast<int>(at(1));
    d.month = static_cast<int>(at(2));
    // as the weather readers number the records of one year and of a season
    d.calendarDoy = static_cast<int>(at(3));
    // In season order, doy counts records by position (k = 0 gives 1); otherwise it repeats the
    // calendar day of year.
    d.doy = given.seasonOrder ? static_cast<int>(k) + 1 : d.calendarDoy;
    // The real columns from rain_mm on fill weatherRealColumns in the same order.
    for (std::size_t j = 0; j < weatherRealColumns.size(); ++j)
      d.*weatherRealColumns[j] = at(4 + j);
    // The mean temperature is derived from tmax and tmin rather than given.
    d.tmean = meanTemperature(d.tmax, d.tmin);
  }
  auto weather = std::make_shared<WeatherData>();
  // Marking the reading opened and its header complete lets placeOf return the given site and
  // latitude.
  weather->file.opened = true;
  weather->file.headerComplete = true;
  weather->file.recordsRead = seasonRecords;
  weather->file.weather = seasonWeather({given.site, given.latitude}, days, given.seasonOrder);
  return weather;
}

Table weatherRecords(const WeatherData& w) {
  Table t;
  // year, day, month and doy are counts, the other weather columns reals, and date comes last.
  for (std::size_t j = 0; j < weatherColumnNames.size(); ++j)
    t.push_back(column(weatherColumnNames[j], j < 4 ? ColumnType::count : ColumnType::real));
  t.push_back(column("date", ColumnType::date));
  // Only the records read give rows, so a file cut short gives fewer than 365.
  for (int k = 0; k < w.file.recordsRead; ++k) {
    const WeatherDay& d = w.file.weather.days[k];
    int i = 0;
    // The doy column holds the calendar day of year, not the season-order number.
    for (int whole : {d.year, d.day, d.month, d.calendarDoy}) addWhole(t[i++], whole);
    for (double WeatherDay::*real : weatherRealColumns) addReal(t[i++], d.*real);
    // After the whole and real columns, i points at the date column.
    addDate(t[i], {d.year, d.month, d.day});
  }
  return t;
}

// ---------------------------------------------------------------- runs

Run run(const RunInput& input, SharedWeather weather) {
  // The model is filled in after the Run holds its own copies of input and weather, which the
  // simulation then reads.
  Run r{input, std::move(weather), {}};
  r.model = simulateRun(r.input, r.weather->file.weather);
  return r;
}

std::optional<WeatherHeader> placeOf(const Run& run) {
  // An empty site in the simulated season's header counts as no header read.
  if (run.model.season.header.site.empty()) return std::nullopt;
  return run.model.season.header;
}

Table stagesTable(const Run& run) {
  Table t{column("stage", ColumnType::text), column("doy", ColumnType::wholeOrNa),
          column("date", ColumnType::date), column("status", ColumnType::text)};
  const Season& s = run.model.season;
  // One status per stage, indexed as stageFields.
  const StageStatuses status = stageStatuses(run.input, run.model);
  for (std::size_t i = 0; i < stageFields.size(); ++i) {
    const StageDate& d = s.calendar.*stageFields[i].date;
    // A stage with year 0 was not dated, and its doy cell is left empty.
    const bool dated = d.year != 0;
    addText(t[0], stageFields[i].name);
    addWhole(t[1], dated ? std::optional<long long>(reportedDoy(s, d)) : std::nullopt);
    addDate(t[2], {d.year, d.month, d.day});
    addText(t[3], std::string(stageStatusText(status[i])));
  }
  return t;
}

Table dailyTable(const Run& run) {
  Table t{column("doy", ColumnType::count), column("date", ColumnType::date)};
  for (const DailySeriesColumn& series : dailySeriesColumns)
    t.push_back(column(series.name, ColumnType::real));
  const Season& s = run.model.season;
  // Records are numbered from 1: weather days are read at k - 1 while the daily series are indexed
  // by k itself.
  for (int k = 1; k <= seasonRecords; ++k) {
    const WeatherDay& rec = run.weather->file.weather.days[k - 1];
    // reportedDayOfRecord turns record number k into the day number the season reports.
    addWhole(t[0], reportedDayOfRecord(s, k));
    addDate(t[1], {rec.year, rec.month, rec.day});
    for (std::size_t j = 0; j < dailySeriesColumns.size(); ++j)
      addReal(t[2 + j], (s.*dailySeriesColumns[j].series)[k]);
  }
  return t;
}

std::vector<std::pair<std::string, double>> parameters(const Run& run) {
  std::vector<std::pair<std::string, double>> named;
  // Parameters come in the order parameterFields gives.
  for (const ParameterField& f : parameterFields(run.model.parameters))
    named.emplace_back(f.name, f.value);
  return named;
}

namespace {

// What the checker says of the run input's values and of its dates in this
// weather (warnings only: a run input made in memory has no reading to stop).
void runInputWarnings(const RunInput& input, const WeatherReading& weather,
                      std::vector<std::string>& out) {
  // words that a file cannot hold as they stand are made writable: the
  // checker looks at the numbers
  RunInput writable = input;
  // Only word fields change: an empty word becomes "-" and each blank becomes '_', e.g. "my site"
  // gives "my_site", so each word formats as a single token.
  for (const RunInputField& field : runInputFields) {
    if (fieldKind(field) != FieldKind::word) continue;
    std::string& word = writable.*std::get<std::string RunInput::*>(field.member);
    if (word.empty()) word.push_back('-');
    for (char& c : word)
      if (isBlank(c)) c = '_';
  }
  // If formatting throws, no findings are added at all.
  std::string text;
  try {
    text = formatRunInput(writable);
  } catch (const std::invalid_argument&) {
    return;  // a real that is not finite: the setters do not let one in
  }
  CheckReport report;
  // The checker reads the formatted text as a file and then checks its dates against this weather;
  // every finding, of any severity, is added without its place.
  const CheckedRunInput checked = checkRunInputText("run input", text, report);
  checkDatesAgainstWeather("run input", text, checked, weather, report);
  for (const Diagnostic& d : report.diagnostics) out.push_back(diagnosticLineWithoutPlace(d));
}

}  // namespace

std::vector<std::string> messages(const Run& run) {
  // Lines come in this order: model messages, weather errors, weather warnings, then findings on
  // the run input.
  std::vector<std::string> lines(run.model.messages.begin(), run.model.messages.end());
  lines.insert(lines.end(), run.weather->errors.begin(), run.weather->errors.end());
  lines.insert(lines.end(), run.weather->warnings.begin(), run.weather->warnings.end());
  runInputWarnings(run.input, run.weather->file, lines);
  return lines;
}

Table runManyTable(const std::vector<RunInput>& inputs, const std::vector<SharedWeather>& weathers,
                   const std::vector<std::string>& names, unsigned threads) {
  // All three lists must have one entry per run, since index i pairs them.
  if (weathers.size() != inputs.size() || names.size() != inputs.size())
    throw UsageFault("many runs need one weather and one name per run input");
  std::vector<RunTask> tasks;
  // Tasks hold pointers into inputs and weathers, so neither may change while runMany works.
  for (std::size_t i = 0; i < inputs.size(); ++i)
    tasks.push_back({&inputs[i], &weathers[i]->file.weather});
  std::vector<std::vector<TableCell>> rows(inputs.size());
  // the failures column: what went wrong in reading the weather (present
  // only when it was read without strictness)
  runMany(tasks, threads == 0 ? defaultThreadCount() : threads,
          [&](std::size_t i, SimulatedRun&& model) {
            // rows is sized beforehand and each call writes only row i, so calls for different
            // runs touch different elements; rows are numbered from 1.
            rows[i] =
                stagesRow(static_cast<int>(i + 1), names[i], inputs[i], model, weathers[i]->errors);
          });
  Table t;
  const std::vector<TableColumn>& definitions = stagesColumns();
  // Rows are turned into columns: column j takes cell j of every row, in the order of
  // stagesColumns.
  for (std::size_t j = 0; j < definitions.size(); ++j) {
    const TableColumn& def = definitions[j];
    switch (def.kind) {
      case ColumnKind::count:
      // count columns become ColumnType::count and dayOfYear columns wholeOrNa; a cell holding no
      // long long becomes an empty cell.
      case ColumnKind::dayOfYear: {
        Column& c = t.emplace_back(column(
            def.name, def.kind == ColumnKind::count ? ColumnType::count : ColumnType::wholeOrNa));
        for (const auto& row : rows) {
          const auto* v = std::get_if<long long>(&row[j]);
          addWhole(c, v ? std::optional<long long>(*v) : std::nullopt);
        }
        break;
      }
      case ColumnKind::real:
      case ColumnKind::single: {
        Column& c = t.emplace_back(column(def.name, ColumnType::real));
        for (const auto& row : rows) {
          const TableCell& cell = row[j];
          // A double is taken as it is, a float through decimalOfSingle, and anything else becomes
          // NaN and missing.
          addReal(c, std::holds_alternative<double>(cell) ? std::get<double>(cell)
                     : std::holds_alternative<float>(cell)
                         ? decimalOfSingle(std::get<float>(cell))
                         : std::numeric_limits<double>::quiet_NaN());
        }
        break;
      }
      case ColumnKind::text: {
        Column& c = t.emplace_back(column(def.name, ColumnType::text));
        for (const auto& row : rows) {
          const auto* v = std::get_if<std::string>(&row[j]);
          addText(c, v ? std::optional<std::string>(*v) : std::nullopt);
        }
        break;
      }
      case ColumnKind::date: {
        Column& c = t.emplace_back(column(def.name, ColumnType::date));
        for (const auto& row : rows) {
          const auto* d = std::get_if<CalendarDate>(&row[j]);
          // A cell holding no date passes a default CalendarDate to addDate.
          addDate(c, d ? *d : CalendarDate{});
        }
        break;
      }
    }
  }
  return t;
}

// Delegates to defaultThreadCount, the count runManyTable uses when given 0.
unsigned defaultThreads() { return defaultThreadCount(); }

}  // namespace tarven::api
