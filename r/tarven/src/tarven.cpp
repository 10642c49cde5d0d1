// The compiled part of the R package tarven: the conversion between R's
// values and those of the layer under the programming interfaces (src/api):
// run inputs as named R lists of the 66 fields, weather held by an external
// pointer that runs share, column tables as data frames with Date columns.
// C++ exceptions become R errors (Rcpp's wrappers catch them).

#include <Rcpp.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/api.h"

using namespace Rcpp;

namespace {

using namespace tarven;

// ---------------------------------------------------------------- tables

NumericVector asDates(NumericVector days) {
  days.attr("class") = "Date";
  return days;
}

// The values of a column, NA where a cell is empty.
template <typename Vector, typename Values>
Vector withNa(const Values& values, const api::Column& c, typename Vector::stored_type na) {
  Vector v(values.begin(), values.end());
  for (R_xlen_t i = 0; i < v.size(); ++i)
    if (c.missing[i]) v[i] = na;
  return v;
}

SEXP columnOf(const api::Column& c) {
  switch (c.type) {
    case api::ColumnType::real:
      return withNa<NumericVector>(c.reals, c, NA_REAL);
    case api::ColumnType::text:
      return withNa<CharacterVector>(c.texts, c, NA_STRING);
    case api::ColumnType::date:
      return asDates(withNa<NumericVector>(c.wholes, c, NA_REAL));
    default:
      return withNa<IntegerVector>(c.wholes, c, NA_INTEGER);
  }
}

// A column table as a data frame.
List frameOf(const api::Table& table) {
  List columns(table.size());
  CharacterVector names(table.size());
  for (std::size_t j = 0; j < table.size(); ++j) {
    columns[j] = columnOf(table[j]);
    names[j] = table[j].name;
  }
  columns.names() = names;
  columns.attr("class") = "data.frame";
  const int rows = table.empty() ? 0 : static_cast<int>(table[0].size());
  columns.attr("row.names") = IntegerVector::create(NA_INTEGER, -rows);
  return columns;
}

// A named list of (name, value) pairs, each value converted.
template <typename Pairs, typename Convert>
List namedList(const Pairs& pairs, Convert convert) {
  List list;
  CharacterVector names;
  for (const auto& [name, value] : pairs) {
    list.push_back(convert(value));
    names.push_back(name);
  }
  list.names() = names;
  return list;
}

CharacterVector texts(const std::vector<std::string>& lines) {
  return CharacterVector(lines.begin(), lines.end());
}

// ---------------------------------------------------------------- run inputs

std::string typeOf(SEXP value) { return Rf_type2char(TYPEOF(value)); }

// An R value as a value of the field's kind; an error naming the field for
// a value of another type (the range is checked when it is set).
FieldValue fromR(const RunInputField& field, SEXP value) {
  const std::string name = field.name;
  if (Rf_xlength(value) != 1)
    stop(name + " must be a single value, not one of length " + std::to_string(Rf_xlength(value)));
  const bool integer = TYPEOF(value) == INTSXP && INTEGER(value)[0] != NA_INTEGER;
  switch (fieldKind(field)) {
    case FieldKind::word:
      if (TYPEOF(value) != STRSXP || STRING_ELT(value, 0) == NA_STRING)
        stop(name + " must be a character string, not " + typeOf(value));
      return std::string(CHAR(STRING_ELT(value, 0)));
    case FieldKind::whole: {
      if (integer) return static_cast<long long>(INTEGER(value)[0]);
      const double x = TYPEOF(value) == REALSXP ? REAL(value)[0] : NAN;
      if (!std::isfinite(x) || x != std::floor(x) || std::fabs(x) > 1e18)
        stop(name + " must be a whole number, not " + typeOf(value));
      return static_cast<long long>(x);
    }
    case FieldKind::single:
    case FieldKind::real:
      break;
  }
  if (integer) return static_cast<double>(INTEGER(value)[0]);
  if (TYPEOF(value) != REALSXP) stop(name + " must be a number, not " + typeOf(value));
  return REAL(value)[0];
}

// A run input from a named list of its fields; fields not in the list keep
// the reset values that a reading leaves (0, or an empty word).
RunInput runInputFromList(const List& fields) {
  RunInput input;
  if (fields.size() == 0) return input;
  const CharacterVector names = fields.names();
  api::Record record;
  for (R_xlen_t i = 0; i < fields.size(); ++i) {
    const std::string name(names[i]);
    const RunInputField* field = findRunInputField(name);
    if (!field) stop("run input has no field '" + name + "'");
    record.emplace_back(name, fromR(*field, fields[i]));
  }
  api::setRunInputFields(input, record);
  return input;
}

List runInputToList(const RunInput& input) {
  const api::Record record = api::runInputRecord(input);
  List fields(record.size());
  CharacterVector names(record.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    const auto& [name, value] = record[i];
    names[i] = name;
    if (const auto* word = std::get_if<std::string>(&value))
      fields[i] = CharacterVector::create(*word);
    else if (const auto* n = std::get_if<long long>(&value))
      fields[i] = IntegerVector::create(static_cast<int>(*n));
    else
      fields[i] = NumericVector::create(std::get<double>(value));
  }
  fields.names() = names;
  fields.attr("class") = "tarven_run_input";
  return fields;
}

// Run inputs by name, from a named list of run inputs.
std::map<std::string, RunInput> runInputsByName(const List& runInputs) {
  std::map<std::string, RunInput> byName;
  if (runInputs.size() == 0) return byName;
  const CharacterVector names = runInputs.names();
  for (R_xlen_t i = 0; i < runInputs.size(); ++i)
    byName[std::string(names[i])] = runInputFromList(runInputs[i]);
  return byName;
}

// ---------------------------------------------------------------- weather

// The weather is never changed once made; R holds it through a pointer to
// its shared owner, so that runs on threads share it as it is.
using WeatherPointer = XPtr<api::SharedWeather>;

List weatherObject(api::SharedWeather weather) {
  const api::WeatherData& w = *weather;
  const auto place = api::placeOf(w);
  List object = List::create(
      _["site"] = place ? CharacterVector::create(place->site) : CharacterVector::create(NA_STRING),
      _["latitude"] = place ? place->latitude : NA_REAL,
      _["source"] =
          w.source.empty() ? CharacterVector::create(NA_STRING) : CharacterVector::create(w.source),
      _["records_read"] = w.file.recordsRead, _["errors"] = texts(w.errors),
      _["warnings"] = texts(w.warnings),
      _["handle"] = WeatherPointer(new api::SharedWeather(std::move(weather)), true));
  object.attr("class") = "tarven_weather";
  return object;
}

api::SharedWeather weatherOf(const List& weather) {
  if (!weather.inherits("tarven_weather") || !weather.containsElementNamed("handle"))
    stop("weather must be made by tarven_read_weather() or tarven_weather()");
  WeatherPointer handle(as<SEXP>(weather["handle"]));
  if (!handle.get())
    stop(
        "this weather was saved from an earlier R session; read it again with "
        "tarven_read_weather()");
  return *handle;
}

std::string bytesOf(const RawVector& content) {
  return std::string(content.begin(), content.end());
}

}  // namespace

// [[Rcpp::export(.run_input_fields)]]
CharacterVector runInputFieldNames() { return wrap(api::runInputFieldNames()); }

// [[Rcpp::export(.run_input_from_list)]]
List runInputFromFields(List fields) { return runInputToList(runInputFromList(fields)); }

// [[Rcpp::export(.parse_run_input)]]
List parseRunInput(RawVector content, std::string source) {
  const api::ParsedRunInput parsed = api::parseRunInput(bytesOf(content), source);
  return List::create(_["input"] = runInputToList(parsed.input),
                      _["errors"] = texts(parsed.errors));
}

// [[Rcpp::export(.format_run_input)]]
std::string formatRunInputText(List fields) { return formatRunInput(runInputFromList(fields)); }

// [[Rcpp::export(.parse_weather)]]
List parseWeather(RawVector content, std::string source) {
  return weatherObject(api::parseWeather(bytesOf(content), source));
}

// [[Rcpp::export(.parse_season_weather)]]
List parseSeason(RawVector content, std::string source, int year, int month, int day) {
  return weatherObject(
      api::parseSeasonWeather(bytesOf(content), source, CalendarDate{year, month, day}));
}

// Weather from 365 records whose columns the R layer has checked, in season
// order when they are a season taken from several years.
// [[Rcpp::export(.weather_from_columns)]]
List weatherFromColumns(std::string site, double latitude, List c, bool seasonOrder) {
  api::WeatherColumns weather{site, latitude, {}, seasonOrder};
  const CharacterVector names = c.names();
  for (R_xlen_t j = 0; j < c.size(); ++j)
    weather.columns[std::string(names[j])] = as<std::vector<double>>(c[j]);
  return weatherObject(api::weatherFromColumns(weather));
}

// [[Rcpp::export(.weather_records)]]
List weatherRecords(List weather) { return frameOf(api::weatherRecords(*weatherOf(weather))); }

// One run: its stages, daily series, completed parameters and messages.
// [[Rcpp::export(.run)]]
List runOnce(List runInput, List weather) {
  const api::Run run = api::run(runInputFromList(runInput), weatherOf(weather));
  const List parameters = namedList(api::parameters(run), [](double value) { return value; });
  const auto place = api::placeOf(run);
  List result = List::create(
      _["stages"] = frameOf(api::stagesTable(run)), _["daily"] = frameOf(api::dailyTable(run)),
      _["parameters"] = parameters, _["messages"] = texts(api::messages(run)),
      _["site"] = place ? CharacterVector::create(place->site) : CharacterVector::create(NA_STRING),
      _["latitude"] = place ? place->latitude : NA_REAL);
  result.attr("class") = "tarven_result";
  return result;
}

// The stages table of many runs on a pool of threads, one row per run in
// the order given, with the columns of tarven-batch --stages.
// [[Rcpp::export(.run_many)]]
List runManyTable(List runInputs, List weathers, CharacterVector names, int threads) {
  std::vector<RunInput> inputs;
  std::vector<api::SharedWeather> weatherOfRun;
  for (R_xlen_t i = 0; i < runInputs.size(); ++i) {
    try {
      inputs.push_back(runInputFromList(runInputs[i]));
    } catch (const std::exception& e) {
      stop("run input " + std::to_string(i + 1) + ": " + e.what());
    }
    weatherOfRun.push_back(weatherOf(weathers[i]));
  }
  // no R object is touched while the runs go on
  return frameOf(api::runManyTable(inputs, weatherOfRun, as<std::vector<std::string>>(names),
                                   static_cast<unsigned>(threads)));
}

// [[Rcpp::export(.default_threads)]]
int defaultThreads() { return static_cast<int>(api::defaultThreads()); }

// The tables of a calibration as the CSV text of tarven-calibrate's files.
// [[Rcpp::export(.calibrate)]]
List calibrateTables(std::string observations, std::string observationsName, std::string parameters,
                     std::string parametersName, List runInputs, std::string stages,
                     std::string weights, std::string method, int starts, double maxEvaluations,
                     double seed, int threads) {
  api::CalibrationRequest request;
  request.observations = {observations, observationsName};
  request.parameters = {parameters, parametersName};
  request.runInputs = runInputsByName(runInputs), request.stages = stages,
  request.weights = weights;
  request.method = method, request.starts = starts;
  request.maxEvaluations = static_cast<long>(maxEvaluations);
  request.seed = static_cast<std::uint64_t>(seed), request.threads = static_cast<unsigned>(threads);
  const api::CalibrationTables fit = api::calibrate(request);
  const List fitted = namedList(fit.runInputs, runInputToList);
  return List::create(_["best"] = fit.best, _["summary"] = fit.summary,
                      _["residuals"] = fit.residuals, _["trace"] = fit.trace,
                      _["rmse_before"] = fit.rmseBefore, _["rmse_after"] = fit.rmseAfter,
                      _["run_inputs"] = fitted);
}

// [[Rcpp::export(.sensitivity)]]
List sensitivityTables(std::string base, List runInputs, std::string parameters,
                       std::string parametersName, std::string method, int n, std::string outputs,
                       double seed, int threads) {
  api::SensitivityRequest request;
  request.base = base, request.runInputs = runInputsByName(runInputs);
  request.parameters = {parameters, parametersName}, request.method = method, request.n = n;
  request.outputs = outputs, request.seed = static_cast<std::uint64_t>(seed);
  request.threads = static_cast<unsigned>(threads);
  const api::SensitivityTables tables = api::sensitivity(request);
  return List::create(_["indices"] = tables.indices, _["outputs"] = tables.outputs);
}

// [[Rcpp::export(.read_results)]]
List readResults(std::string path) { return namedList(api::readResults(path), frameOf); }
