// The compiled part of the R package tarven: run inputs as named R lists of
// the 66 fields, weather parsed once and held by an external pointer that
// runs share, and runs of the model turned into data frames with Date
// columns. The model, the readers and the checker are the program's own C++
// code; C++ exceptions become R errors (Rcpp's wrappers catch them).

#include <Rcpp.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/tables.h"
#include "check/check.h"
#include "io/calendar.h"
#include "io/file_system.h"
#include "io/run_input.h"
#include "io/tokens.h"
#include "io/weather.h"
#include "model/parameters.h"
#include "model/phenology.h"
#include "model/run_many.h"

using namespace Rcpp;

namespace {

using namespace tarven;

// ---------------------------------------------------------------- numbers

// A single-precision value as R sees it: the double of its shortest decimal
// form (4.2f is 4.2), which reads back as the same float.
double floatToR(float value) {
  if (!std::isfinite(value)) return value;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double result = 0;
  std::from_chars(text, end, result);
  return result;
}

// The float that the run input reader gives for the number as R prints it.
float floatFromR(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  float result = 0;
  std::from_chars(text, end, result);
  return result;
}

// Days since 1970-01-01 of a date, or NA for a date that does not exist
// (year 0 of a stage never dated, month 13, 30 February).
double epochDay(int year, int month, int day) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  if (year == 0 || month < 1 || day < 1 || !date.ok()) return NA_REAL;
  return static_cast<double>(sys_days(date).time_since_epoch().count());
}

NumericVector asDates(NumericVector days) {
  days.attr("class") = "Date";
  return days;
}

// A data frame of the columns, all of one length.
List dataFrame(List columns, R_xlen_t rows) {
  columns.attr("class") = "data.frame";
  columns.attr("row.names") = IntegerVector::create(NA_INTEGER, -static_cast<int>(rows));
  return columns;
}

// ---------------------------------------------------------------- run inputs

std::string typeOf(SEXP value) { return Rf_type2char(TYPEOF(value)); }

// A run input from a named list of its fields; fields not in the list keep
// the reset values that a reading leaves (0, or an empty word).
RunInput runInputFromList(const List& fields) {
  RunInput input;
  if (fields.size() == 0) return input;
  const CharacterVector names = fields.names();
  for (R_xlen_t i = 0; i < fields.size(); ++i) {
    const std::string name(names[i]);
    const RunInputField* field = nullptr;
    for (const RunInputField& f : runInputFields)
      if (name == f.name) field = &f;
    if (!field) stop("run input has no field '" + name + "'");
    SEXP value = fields[i];
    if (Rf_xlength(value) != 1)
      stop(name + " must be a single value, not one of length " +
           std::to_string(Rf_xlength(value)));
    switch (field->member.index()) {
      case 0: {  // a word
        if (TYPEOF(value) != STRSXP || STRING_ELT(value, 0) == NA_STRING)
          stop(name + " must be a character string, not " + typeOf(value));
        input.*std::get<0>(field->member) = CHAR(STRING_ELT(value, 0));
        break;
      }
      case 1: {  // a whole number of 32 bits
        double x = 0;
        if (TYPEOF(value) == INTSXP && INTEGER(value)[0] != NA_INTEGER)
          x = INTEGER(value)[0];
        else if (TYPEOF(value) == REALSXP && std::isfinite(REAL(value)[0]))
          x = REAL(value)[0];
        else
          stop(name + " must be a whole number, not " + typeOf(value));
        if (x != std::floor(x) || x < std::numeric_limits<int>::min() ||
            x > std::numeric_limits<int>::max())
          stop(name + " must be a whole number of 32 bits, not " + std::to_string(x));
        input.*std::get<1>(field->member) = static_cast<int>(x);
        break;
      }
      default: {  // a real number
        double x = 0;
        if (TYPEOF(value) == INTSXP && INTEGER(value)[0] != NA_INTEGER)
          x = INTEGER(value)[0];
        else if (TYPEOF(value) == REALSXP)
          x = REAL(value)[0];
        else
          stop(name + " must be a number, not " + typeOf(value));
        if (!std::isfinite(x)) stop(name + " must be a finite number");
        if (field->member.index() == 2) {
          if (std::fabs(x) > std::numeric_limits<float>::max())
            stop(name + " is too large for single precision");
          input.*std::get<2>(field->member) = floatFromR(x);
        } else {
          input.*std::get<3>(field->member) = x;
        }
      }
    }
  }
  return input;
}

List runInputToList(const RunInput& input) {
  List fields(std::size(runInputFields));
  CharacterVector names(std::size(runInputFields));
  for (std::size_t i = 0; i < std::size(runInputFields); ++i) {
    const RunInputField& field = runInputFields[i];
    names[i] = field.name;
    switch (field.member.index()) {
      case 0:
        fields[i] = CharacterVector::create(input.*std::get<0>(field.member));
        break;
      case 1:
        fields[i] = IntegerVector::create(input.*std::get<1>(field.member));
        break;
      case 2:
        fields[i] = NumericVector::create(floatToR(input.*std::get<2>(field.member)));
        break;
      default:
        fields[i] = NumericVector::create(input.*std::get<3>(field.member));
    }
  }
  fields.names() = names;
  fields.attr("class") = "tarven_run_input";
  return fields;
}

std::string diagnosticLine(const Diagnostic& d, bool withPlace) {
  const char* severity = d.severity == Severity::error     ? "error"
                         : d.severity == Severity::warning ? "warning"
                                                           : "note";
  std::string line;
  if (withPlace)
    line =
        d.file + ':' + std::to_string(d.where.line) + ':' + std::to_string(d.where.column) + ": ";
  return line + severity + ": " + d.message;
}

// ---------------------------------------------------------------- weather

// Parsed weather shared by runs: the records the model reads, the columns it
// reads past, and what the checker found in its file. Never changed once
// made, so runs on many threads share it.
struct WeatherData {
  WeatherReading file;
  std::string source;  // file name, or empty for weather made from a data frame
  // solar radiation, dew point and reference evapotranspiration of each record
  std::vector<std::array<double, 3>> unusedColumns;
  std::vector<std::string> errors;    // the checker's errors
  std::vector<std::string> warnings;  // its warnings and notes
};
using WeatherPointer = XPtr<WeatherData>;

CharacterVector texts(const std::vector<std::string>& lines) {
  return CharacterVector(lines.begin(), lines.end());
}

List weatherObject(std::unique_ptr<WeatherData> data) {
  const WeatherData& w = *data;
  List object = List::create(
      _["site"] = w.file.headerComplete ? CharacterVector::create(w.file.weather.header.site)
                                        : CharacterVector::create(NA_STRING),
      _["latitude"] = w.file.headerComplete ? w.file.weather.header.latitude : NA_REAL,
      _["source"] =
          w.source.empty() ? CharacterVector::create(NA_STRING) : CharacterVector::create(w.source),
      _["records_read"] = w.file.recordsRead, _["errors"] = texts(w.errors),
      _["warnings"] = texts(w.warnings), _["handle"] = WeatherPointer(data.release(), true));
  object.attr("class") = "tarven_weather";
  return object;
}

const WeatherData& weatherOf(const List& weather) {
  if (!weather.inherits("tarven_weather") || !weather.containsElementNamed("handle"))
    stop("weather must be made by tarven_read_weather() or tarven_weather()");
  WeatherPointer handle(as<SEXP>(weather["handle"]));
  if (!handle.get())
    stop(
        "this weather was saved from an earlier R session; read it again with "
        "tarven_read_weather()");
  return *handle;
}

std::string textOf(const RawVector& content) {
  std::string text(content.begin(), content.end());
  dropByteOrderMark(text);
  return text;
}

}  // namespace

// [[Rcpp::export(.run_input_fields)]]
CharacterVector runInputFieldNames() {
  CharacterVector names;
  for (const RunInputField& field : runInputFields) names.push_back(field.name);
  return names;
}

// [[Rcpp::export(.run_input_from_list)]]
List runInputFromFields(List fields) { return runInputToList(runInputFromList(fields)); }

// [[Rcpp::export(.parse_run_input)]]
List parseRunInput(RawVector content, std::string source) {
  const std::string text = textOf(content);
  CheckReport report;
  const CheckedRunInput checked = checkRunInputText(source, text, report);
  std::vector<std::string> errors;
  for (const Diagnostic& d : report.diagnostics)
    if (d.severity == Severity::error) errors.push_back(diagnosticLine(d, true));
  return List::create(_["input"] = runInputToList(checked.input), _["errors"] = texts(errors));
}

// [[Rcpp::export(.format_run_input)]]
std::string formatRunInputText(List fields) {
  try {
    return formatRunInput(runInputFromList(fields));
  } catch (const std::invalid_argument& e) {
    stop(e.what());
  }
}

// [[Rcpp::export(.parse_weather)]]
List parseWeather(RawVector content, std::string source) {
  auto data = std::make_unique<WeatherData>();
  const std::string text = textOf(content);
  data->source = source;
  WeatherTokenMap where;
  parseWeatherFile(text, data->file, &where);
  for (const auto& starts : where.records) {
    std::array<double, 3> values{};
    for (int k = 0; k < 3; ++k) {
      TokenCursor cursor{text};
      cursor.pos = starts[k == 0 ? 7 : 8 + k];
      readDouble(cursor, values[k]);
    }
    data->unusedColumns.push_back(values);
  }
  data->file.cursor = TokenCursor{};  // the text is gone once parsed
  CheckReport report;
  checkWeatherText(source, text, report);
  for (const Diagnostic& d : report.diagnostics)
    (d.severity == Severity::error ? data->errors : data->warnings)
        .push_back(diagnosticLine(d, true));
  return weatherObject(std::move(data));
}

// [[Rcpp::export(.parse_season_weather)]]
List parseSeason(RawVector content, std::string source, int year, int month, int day) {
  auto data = std::make_unique<WeatherData>();
  data->source = source;
  std::string error;
  data->file = parseSeasonWeather(textOf(content), CalendarDate{year, month, day}, error);
  if (!error.empty()) stop(source + ": error: " + error);
  // the columns the model reads past are not kept from such a file
  data->unusedColumns.assign(seasonRecords, {NA_REAL, NA_REAL, NA_REAL});
  return weatherObject(std::move(data));
}

// Weather from 365 records whose columns the R layer has checked, in season
// order when they are a season taken from several years.
// [[Rcpp::export(.weather_from_columns)]]
List weatherFromColumns(std::string site, double latitude, List c, bool seasonOrder) {
  auto data = std::make_unique<WeatherData>();
  const IntegerVector year = c["year"], day = c["day"], month = c["month"], doy = c["doy"];
  const NumericVector rain = c["rain_mm"], tmax = c["tmax_c"], tmin = c["tmin_c"],
                      srad = c["srad_mj"], wind = c["wind_kmh"], tdew = c["tdew_c"],
                      et0 = c["et0_mm"];
  for (const auto size :
       {year.size(), day.size(), month.size(), doy.size(), rain.size(), tmax.size(), tmin.size(),
        srad.size(), wind.size(), tdew.size(), et0.size()})
    if (size != seasonRecords) stop("weather columns must hold 365 values");
  WeatherReading& f = data->file;
  f.opened = true;
  f.headerComplete = true;
  f.weather.header = {site, latitude};
  f.recordsRead = seasonRecords;
  f.weather.seasonOrder = seasonOrder;
  for (int k = 0; k < seasonRecords; ++k) {
    WeatherDay& d = f.weather.days[k];
    d.year = year[k];
    d.day = day[k];
    d.month = month[k];
    // as the weather readers number the records of one year and of a season
    d.calendarDoy = doy[k];
    d.doy = seasonOrder ? k + 1 : d.calendarDoy;
    d.rain = rain[k];
    d.tmax = tmax[k];
    d.tmin = tmin[k];
    d.wind = wind[k];
    d.tmean = (d.tmax + d.tmin) * 0.5;  // as the weather reader computes it
    data->unusedColumns.push_back({srad[k], tdew[k], et0[k]});
  }
  classifyMeanTemperatures(f.weather);  // as parsing does
  return weatherObject(std::move(data));
}

// [[Rcpp::export(.weather_records)]]
List weatherRecords(List weather) {
  const WeatherData& w = weatherOf(weather);
  const int n = w.file.recordsRead;
  IntegerVector year(n), day(n), month(n), doy(n);
  NumericVector rain(n), tmax(n), tmin(n), srad(n), wind(n), tdew(n), et0(n), date(n);
  for (int k = 0; k < n; ++k) {
    const WeatherDay& d = w.file.weather.days[k];
    year[k] = d.year, day[k] = d.day, month[k] = d.month, doy[k] = d.calendarDoy;
    rain[k] = d.rain, tmax[k] = d.tmax, tmin[k] = d.tmin, wind[k] = d.wind;
    srad[k] = w.unusedColumns[k][0], tdew[k] = w.unusedColumns[k][1];
    et0[k] = w.unusedColumns[k][2];
    date[k] = epochDay(d.year, d.month, d.day);
  }
  return dataFrame(List::create(_["year"] = year, _["day"] = day, _["month"] = month,
                                _["doy"] = doy, _["rain_mm"] = rain, _["tmax_c"] = tmax,
                                _["tmin_c"] = tmin, _["srad_mj"] = srad, _["wind_kmh"] = wind,
                                _["tdew_c"] = tdew, _["et0_mm"] = et0, _["date"] = asDates(date)),
                   n);
}

namespace {

// What the checker says of the run input's values and of its dates in this
// weather (warnings only: a run input made in R has no reading to stop),
// without places, since it need not come from a file.
void runInputWarnings(const RunInput& input, const WeatherReading& weather,
                      std::vector<std::string>& out) {
  RunInput writable = input;
  for (const RunInputField& field : runInputFields) {
    if (field.member.index() != 0) continue;
    std::string& word = writable.*std::get<0>(field.member);
    if (word.empty()) word.push_back('-');
    for (char& c : word)
      if (isBlank(c)) c = '_';
  }
  std::string text;
  try {
    text = formatRunInput(writable);
  } catch (const std::invalid_argument&) {
    return;  // a real that is not finite: the conversion does not let one in
  }
  CheckReport report;
  const CheckedRunInput checked = checkRunInputText("run input", text, report);
  checkDatesAgainstWeather("run input", text, checked, weather, report);
  for (const Diagnostic& d : report.diagnostics) out.push_back(diagnosticLine(d, false));
}

}  // namespace

// One run: its stages, daily series, completed parameters and messages.
// [[Rcpp::export(.run)]]
List runOnce(List runInput, List weather) {
  const RunInput input = runInputFromList(runInput);
  const WeatherData& w = weatherOf(weather);
  const SimulatedRun model = simulateRun(input, w.file.weather);
  const Season& s = model.season;

  const StageStatuses status = stageStatuses(input, model);
  const R_xlen_t stages = static_cast<R_xlen_t>(stageFields.size());
  CharacterVector stageName(stages), statusText(stages);
  IntegerVector stageDoy(stages);
  NumericVector stageDate(stages);
  for (R_xlen_t i = 0; i < stages; ++i) {
    const StageField& stage = stageFields[static_cast<std::size_t>(i)];
    const StageDate& d = s.calendar.*stage.date;
    stageName[i] = stage.name;
    stageDoy[i] = d.year != 0 ? reportedDoy(s, d) : NA_INTEGER;
    stageDate[i] = d.year != 0 ? epochDay(d.year, d.month, d.day) : NA_REAL;
    statusText[i] = std::string(stageStatusText(status[static_cast<std::size_t>(i)]));
  }

  IntegerVector doy(seasonRecords);
  NumericVector date(seasonRecords);
  for (int k = 1; k <= seasonRecords; ++k) {
    const WeatherDay& rec = w.file.weather.days[k - 1];
    doy[k - 1] = reportedDayOfRecord(s, k);
    date[k - 1] = epochDay(rec.year, rec.month, rec.day);
  }
  List daily = List::create(_["doy"] = doy, _["date"] = asDates(date));
  CharacterVector dailyNames = CharacterVector::create("doy", "date");
  for (const DailySeriesColumn& column : dailySeriesColumns) {
    const DailySeries& series = s.*column.series;
    daily.push_back(NumericVector(series.begin() + 1, series.end()));
    dailyNames.push_back(column.name);
  }
  daily.names() = dailyNames;

  List parameters;
  CharacterVector parameterNames;
  for (const ParameterField& f : parameterFields(model.parameters)) {
    parameters.push_back(f.value);
    parameterNames.push_back(f.name);
  }
  parameters.names() = parameterNames;

  std::vector<std::string> messages(model.messages.begin(), model.messages.end());
  messages.insert(messages.end(), w.errors.begin(), w.errors.end());
  messages.insert(messages.end(), w.warnings.begin(), w.warnings.end());
  runInputWarnings(input, w.file, messages);

  const bool located = !s.header.site.empty();
  List result = List::create(
      _["stages"] =
          dataFrame(List::create(_["stage"] = stageName, _["doy"] = stageDoy,
                                 _["date"] = asDates(stageDate), _["status"] = statusText),
                    stages),
      _["daily"] = dataFrame(daily, seasonRecords), _["parameters"] = parameters,
      _["messages"] = texts(messages),
      _["site"] =
          located ? CharacterVector::create(s.header.site) : CharacterVector::create(NA_STRING),
      _["latitude"] = located ? s.header.latitude : NA_REAL);
  result.attr("class") = "tarven_result";
  return result;
}

// The stages table of many runs on a pool of threads, one row per run in
// the order given, with the columns of tarven-batch --stages.
// [[Rcpp::export(.run_many)]]
List runManyTable(List runInputs, List weathers, CharacterVector names, int threads) {
  const R_xlen_t n = runInputs.size();
  if (weathers.size() != n || names.size() != n)
    stop("tarven_run_many needs one weather and one name per run input");
  std::vector<RunInput> inputs;
  std::vector<const WeatherData*> weatherOfRun;
  std::vector<std::string> runNames;
  for (R_xlen_t i = 0; i < n; ++i) {
    try {
      inputs.push_back(runInputFromList(runInputs[i]));
    } catch (const std::exception& e) {
      stop("run input " + std::to_string(i + 1) + ": " + e.what());
    }
    weatherOfRun.push_back(&weatherOf(weathers[i]));
    runNames.push_back(std::string(names[i]));
  }
  std::vector<RunTask> tasks;
  for (R_xlen_t i = 0; i < n; ++i) tasks.push_back({&inputs[i], &weatherOfRun[i]->file.weather});
  std::vector<std::vector<TableCell>> rows(static_cast<std::size_t>(n));
  // no R object is touched while the runs go on
  runMany(tasks, static_cast<unsigned>(threads), [&](std::size_t i, SimulatedRun&& run) {
    rows[i] =
        stagesRow(static_cast<int>(i + 1), runNames[i], inputs[i], run, weatherOfRun[i]->errors);
  });

  const std::vector<TableColumn>& definitions = stagesColumns();
  List columns(definitions.size());
  CharacterVector columnNames(definitions.size());
  for (std::size_t j = 0; j < definitions.size(); ++j) {
    const TableColumn& def = definitions[j];
    columnNames[j] = def.name;
    switch (def.kind) {
      case ColumnKind::count:
      case ColumnKind::dayOfYear: {
        IntegerVector values(n);
        for (R_xlen_t i = 0; i < n; ++i) {
          const auto* v = std::get_if<long long>(&rows[i][j]);
          values[i] = v ? static_cast<int>(*v) : NA_INTEGER;
        }
        columns[j] = values;
        break;
      }
      case ColumnKind::real:
      case ColumnKind::single: {
        NumericVector values(n);
        for (R_xlen_t i = 0; i < n; ++i) {
          const TableCell& cell = rows[i][j];
          values[i] = std::holds_alternative<double>(cell)  ? std::get<double>(cell)
                      : std::holds_alternative<float>(cell) ? floatToR(std::get<float>(cell))
                                                            : NA_REAL;
        }
        columns[j] = values;
        break;
      }
      case ColumnKind::text: {
        CharacterVector values(n);
        for (R_xlen_t i = 0; i < n; ++i) {
          const auto* v = std::get_if<std::string>(&rows[i][j]);
          values[i] = v ? String(*v) : String(NA_STRING);
        }
        columns[j] = values;
        break;
      }
      case ColumnKind::date: {
        NumericVector days(n);
        for (R_xlen_t i = 0; i < n; ++i) {
          const auto* d = std::get_if<CalendarDate>(&rows[i][j]);
          days[i] = d ? epochDay(d->year, d->month, d->day) : NA_REAL;
        }
        columns[j] = asDates(days);
        break;
      }
    }
  }
  columns.names() = columnNames;
  return dataFrame(columns, n);
}

// [[Rcpp::export(.default_threads)]]
int defaultThreads() { return static_cast<int>(defaultThreadCount()); }
