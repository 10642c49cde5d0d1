// The compiled part of the Python module `tarven` (imported as
// tarven._tarven): the run input as a Python object with one attribute per
// field, weather parsed once and shared by runs, and runs of the model with
// the interpreter lock released while the model works. The pure-Python layer
// in tarven/__init__.py turns what these functions return into data frames.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/tables.h"
#ifdef TARVEN_ANALYSIS
#include "analysis/analysis_tables.h"
#include "analysis/input_error.h"
#include "calibrate/calibration.h"
#include "calibrate/calibration_report.h"
#include "cli/command_line.h"
#include "sensitivity/sensitivity.h"
#include "sensitivity/sensitivity_report.h"
#endif
#include "check/check.h"
#include "io/calendar.h"
#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/parameters.h"
#include "model/phenology.h"
#include "model/run_many.h"
#include "report/format.h"

namespace py = pybind11;

namespace tarven::python {
namespace {

// ---------------------------------------------------------------- text

// Bytes of the files as Python text: UTF-8, with any other byte kept as a
// lone surrogate (as os.fsdecode does), so that every name round-trips.
py::str toPython(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::string toBytes(const py::handle& text) {
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (!bytes) throw py::error_already_set();
  std::string result(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return result;
}

std::string typeName(const py::handle& value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

// A single-precision value as Python sees it: the double of its shortest
// decimal form (4.2f is 4.2), which reads back as the same float.
double floatToPython(float value) {
  if (!std::isfinite(value)) return value;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double result = 0;
  std::from_chars(text, end, result);
  return result;
}

// The float that the run input reader gives for the number as Python prints
// it (the shortest decimal form of the double).
float floatFromPython(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  float result = 0;
  std::from_chars(text, end, result);
  return result;
}

// ---------------------------------------------------------------- run input fields

const RunInputField* findField(std::string_view name) {
  for (const RunInputField& field : runInputFields)
    if (name == field.name) return &field;
  return nullptr;
}

[[noreturn]] void unknownField(const std::string& name) {
  std::string message = "RunInput has no field '" + name + "'";
  py::list close = py::module_::import("difflib").attr("get_close_matches")(
      name,
      [] {
        py::list names;
        for (const RunInputField& f : runInputFields) names.append(f.name);
        return names;
      }(),
      1);
  if (!close.empty()) message += "; did you mean '" + py::str(close[0]).cast<std::string>() + "'?";
  throw py::type_error(message);
}

bool isBool(const py::handle& value) {
  return PyBool_Check(value.ptr()) ||
         py::type::handle_of(value).attr("__name__").cast<std::string>() == "bool_";
}

double realFromPython(const RunInputField& field, const py::handle& value) {
  if (isBool(value) || PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()))
    throw py::type_error(std::string(field.name) + " must be a real number, not " +
                         typeName(value) + " " + py::repr(value).cast<std::string>());
  const double x = PyFloat_AsDouble(value.ptr());
  if (x == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::type_error(std::string(field.name) + " must be a real number, not " +
                         typeName(value) + " " + py::repr(value).cast<std::string>());
  }
  if (!std::isfinite(x))
    throw py::value_error(std::string(field.name) + " must be a finite number, not " +
                          py::repr(value).cast<std::string>());
  return x;
}

void setField(RunInput& input, const RunInputField& field, const py::handle& value) {
  const std::string name = field.name;
  switch (field.member.index()) {
    case 0: {  // a word
      py::object text = py::reinterpret_borrow<py::object>(value);
      if (!PyUnicode_Check(text.ptr()) && py::hasattr(text, "__fspath__"))
        text = py::module_::import("os").attr("fspath")(text);
      if (!PyUnicode_Check(text.ptr()))
        throw py::type_error(name + " must be a str, not " + typeName(value) + " " +
                             py::repr(value).cast<std::string>());
      input.*std::get<0>(field.member) = toBytes(text);
      return;
    }
    case 1: {  // a whole number of 32 bits
      if (isBool(value) || !PyIndex_Check(value.ptr()))
        throw py::type_error(name + " must be a whole number (int), not " + typeName(value) + " " +
                             py::repr(value).cast<std::string>());
      py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
      if (!number) throw py::error_already_set();
      int overflow = 0;
      const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
      if (overflow != 0 || n < std::numeric_limits<int>::min() ||
          n > std::numeric_limits<int>::max())
        throw py::value_error(name + " " + py::repr(value).cast<std::string>() +
                              " does not fit a whole number of 32 bits");
      input.*std::get<1>(field.member) = static_cast<int>(n);
      return;
    }
    case 2: {  // single precision
      const double x = realFromPython(field, value);
      if (std::fabs(x) > std::numeric_limits<float>::max())
        throw py::value_error(name + " " + py::repr(value).cast<std::string>() +
                              " is too large for single precision");
      input.*std::get<2>(field.member) = floatFromPython(x);
      return;
    }
    default:
      input.*std::get<3>(field.member) = realFromPython(field, value);
  }
}

py::object getField(const RunInput& input, const RunInputField& field) {
  switch (field.member.index()) {
    case 0:
      return toPython(input.*std::get<0>(field.member));
    case 1:
      return py::int_(input.*std::get<1>(field.member));
    case 2:
      return py::float_(floatToPython(input.*std::get<2>(field.member)));
    default:
      return py::float_(input.*std::get<3>(field.member));
  }
}

void setFields(RunInput& input, const py::handle& mapping) {
  if (mapping.is_none()) return;
  if (!PyDict_Check(mapping.ptr()))
    throw py::type_error("the fields of a RunInput are given as a dict or as keywords, not " +
                         typeName(mapping));
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(mapping)) {
    if (!PyUnicode_Check(key.ptr()))
      throw py::type_error("a RunInput field name is a str, not " + typeName(key));
    const std::string name = key.cast<std::string>();
    const RunInputField* field = findField(name);
    if (!field) unknownField(name);
    setField(input, *field, value);
  }
}

py::dict fieldsDict(const RunInput& input) {
  py::dict fields;
  for (const RunInputField& field : runInputFields) fields[field.name] = getField(input, field);
  return fields;
}

// ---------------------------------------------------------------- diagnostics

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
// does not keep, and what the checker found in its file. Never changed once
// made, so runs on many threads share it.
struct WeatherData {
  WeatherReading file;
  std::string source;  // file name, or empty for weather made from a data frame
  // columns 8, 10 and 11 of each record (solar radiation, dew point,
  // reference evapotranspiration), which the model reads past
  std::vector<std::array<double, 3>> unusedColumns;
  std::vector<std::string> errors;    // the checker's errors, in its form
  std::vector<std::string> warnings;  // its warnings and notes
};
using SharedWeather = std::shared_ptr<const WeatherData>;

SharedWeather parseWeather(const py::bytes& content, const std::string& source) {
  auto data = std::make_shared<WeatherData>();
  std::string text = content;
  dropByteOrderMark(text);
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
  return data;
}

// A season of 365 days from `start` out of a weather file of several years,
// or the error that says why the file does not hold it.
std::pair<SharedWeather, std::string> parseSeason(const py::bytes& content,
                                                  const std::string& source,
                                                  const CalendarDate& start) {
  auto data = std::make_shared<WeatherData>();
  std::string text = content;
  dropByteOrderMark(text);
  data->source = source;
  std::string error;
  data->file = parseSeasonWeather(text, start, error);
  if (!error.empty()) return {nullptr, source + ": error: " + error};
  // the columns the model reads past are not kept from such a file
  const double notKept = std::numeric_limits<double>::quiet_NaN();
  data->unusedColumns.assign(seasonRecords, {notKept, notKept, notKept});
  return {data, ""};
}

template <typename T>
std::vector<T> column(const py::array& values, const char* name, std::size_t rows) {
  py::array_t<T, py::array::c_style | py::array::forcecast> a(values);
  if (static_cast<std::size_t>(a.size()) != rows)
    throw py::value_error(std::string("weather column ") + name + " has " +
                          std::to_string(a.size()) + " values, not " + std::to_string(rows));
  return std::vector<T>(a.data(), a.data() + rows);
}

// Weather from columns that the Python layer has checked: 365 records, in
// season order when they are a season taken from several years (their doy
// column then holds the calendar days of year).
SharedWeather weatherFromColumns(const std::string& site, double latitude, const py::dict& c,
                                 bool seasonOrder) {
  auto data = std::make_shared<WeatherData>();
  const std::size_t rows = seasonRecords;
  const auto whole = [&](const char* name) { return column<long long>(c[name], name, rows); };
  const auto real = [&](const char* name) { return column<double>(c[name], name, rows); };
  const auto year = whole("year"), day = whole("day"), month = whole("month"), doy = whole("doy");
  const auto rain = real("rain_mm"), tmax = real("tmax_c"), tmin = real("tmin_c"),
             srad = real("srad_mj"), wind = real("wind_kmh"), tdew = real("tdew_c"),
             et0 = real("et0_mm");
  WeatherReading& f = data->file;
  f.opened = true;
  f.headerComplete = true;
  f.weather.header = {site, latitude};
  f.recordsRead = seasonRecords;
  f.weather.seasonOrder = seasonOrder;
  for (std::size_t k = 0; k < rows; ++k) {
    WeatherDay& d = f.weather.days[k];
    d.year = static_cast<int>(year[k]);
    d.day = static_cast<int>(day[k]);
    d.month = static_cast<int>(month[k]);
    // as the weather readers number the records of one year and of a season
    d.calendarDoy = static_cast<int>(doy[k]);
    d.doy = seasonOrder ? static_cast<int>(k) + 1 : d.calendarDoy;
    d.rain = rain[k];
    d.tmax = tmax[k];
    d.tmin = tmin[k];
    d.wind = wind[k];
    d.tmean = (d.tmax + d.tmin) * 0.5;  // as the weather reader computes it
    data->unusedColumns.push_back({srad[k], tdew[k], et0[k]});
  }
  classifyMeanTemperatures(f.weather);  // as parsing does
  return data;
}

// Days since 1970-01-01 of a date, or the NaT of numpy for a date that does
// not exist (month 13, 30 February, year 0 of a stage never dated).
std::int64_t epochDay(int year, int month, int day) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  if (year == 0 || month < 1 || day < 1 || !date.ok())
    return std::numeric_limits<std::int64_t>::min();
  return sys_days(date).time_since_epoch().count();
}

py::array dates(const std::vector<std::int64_t>& days) {
  py::array_t<std::int64_t> a(static_cast<py::ssize_t>(days.size()));
  std::copy(days.begin(), days.end(), a.mutable_data());
  return a.attr("view")("datetime64[D]");
}

template <typename T>
py::array numbers(const std::vector<T>& values) {
  py::array_t<T> a(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), a.mutable_data());
  return a;
}

py::dict weatherColumns(const WeatherData& w) {
  const std::size_t n = static_cast<std::size_t>(w.file.recordsRead);
  std::vector<std::int64_t> year(n), day(n), month(n), doy(n), date(n);
  std::vector<double> rain(n), tmax(n), tmin(n), srad(n), wind(n), tdew(n), et0(n);
  for (std::size_t k = 0; k < n; ++k) {
    const WeatherDay& d = w.file.weather.days[k];
    year[k] = d.year, day[k] = d.day, month[k] = d.month, doy[k] = d.calendarDoy;
    rain[k] = d.rain, tmax[k] = d.tmax, tmin[k] = d.tmin, wind[k] = d.wind;
    srad[k] = w.unusedColumns[k][0], tdew[k] = w.unusedColumns[k][1],
    et0[k] = w.unusedColumns[k][2];
    date[k] = epochDay(d.year, d.month, d.day);
  }
  py::dict c;
  c["year"] = numbers(year), c["day"] = numbers(day), c["month"] = numbers(month);
  c["doy"] = numbers(doy), c["rain_mm"] = numbers(rain), c["tmax_c"] = numbers(tmax);
  c["tmin_c"] = numbers(tmin), c["srad_mj"] = numbers(srad), c["wind_kmh"] = numbers(wind);
  c["tdew_c"] = numbers(tdew), c["et0_mm"] = numbers(et0), c["date"] = dates(date);
  return c;
}

// ---------------------------------------------------------------- one run

// One finished run: what it ran on and what the model made of it.
struct Run {
  RunInput input;
  SharedWeather weather;
  SimulatedRun model;
};

py::tuple stageColumns(const Run& run) {
  py::list names, statuses;
  std::vector<std::int64_t> doy, date;
  std::vector<bool> dated;
  const StageStatuses status = stageStatuses(run.input, run.model);
  for (std::size_t i = 0; i < stageFields.size(); ++i) {
    const StageField& stage = stageFields[i];
    const StageDate& s = run.model.season.calendar.*stage.date;
    names.append(stage.name);
    doy.push_back(reportedDoy(run.model.season, s));
    dated.push_back(s.year != 0);
    date.push_back(s.year != 0 ? epochDay(s.year, s.month, s.day)
                               : std::numeric_limits<std::int64_t>::min());
    statuses.append(toPython(stageStatusText(status[i])));
  }
  std::vector<std::uint8_t> missing;
  for (bool d : dated) missing.push_back(!d);
  py::array_t<bool> mask(static_cast<py::ssize_t>(missing.size()));
  std::copy(missing.begin(), missing.end(), mask.mutable_data());
  return py::make_tuple(names, numbers(doy), mask, dates(date), statuses);
}

py::dict dailyColumns(const Run& run) {
  const Season& s = run.model.season;
  std::vector<std::int64_t> doy(seasonRecords), date(seasonRecords);
  for (int k = 1; k <= seasonRecords; ++k) {
    const WeatherDay& rec = run.weather->file.weather.days[k - 1];
    doy[k - 1] = reportedDayOfRecord(s, k);
    date[k - 1] = epochDay(rec.year, rec.month, rec.day);
  }
  py::dict c;
  c["doy"] = numbers(doy);
  c["date"] = dates(date);
  for (const DailySeriesColumn& column : dailySeriesColumns) {
    const DailySeries& series = s.*column.series;
    c[column.name] = numbers(std::vector<double>(series.begin() + 1, series.end()));
  }
  return c;
}

// What the checker says of the run input's values and of its dates in this
// weather (warnings only: an in-memory run input has no reading to stop),
// without places, since it need not come from a file.
void runInputWarnings(const RunInput& input, const WeatherReading& weather, py::list& out) {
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
    return;  // a real that is not finite: the setters do not let one in
  }
  CheckReport report;
  const CheckedRunInput checked = checkRunInputText("run input", text, report);
  checkDatesAgainstWeather("run input", text, checked, weather, report);
  for (const Diagnostic& d : report.diagnostics) out.append(toPython(diagnosticLine(d, false)));
}

py::list runMessages(const Run& run) {
  py::list messages;
  for (std::string_view line : run.model.messages) messages.append(toPython(line));
  for (const std::string& line : run.weather->errors) messages.append(toPython(line));
  for (const std::string& line : run.weather->warnings) messages.append(toPython(line));
  runInputWarnings(run.input, run.weather->file, messages);
  return messages;
}

// The failures of a run for the failures column: what went wrong in reading
// its weather (present only when the weather was read without strictness).
const std::vector<std::string>& runFailures(const WeatherData& weather) { return weather.errors; }

// ---------------------------------------------------------------- many runs

std::vector<RunInput> runInputsOf(const py::sequence& inputs) {
  std::vector<RunInput> copies;
  copies.reserve(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    py::object item = inputs[i];
    if (!py::isinstance<RunInput>(item))
      throw py::type_error("run input " + std::to_string(i) + " is a " + typeName(item) +
                           ", not a RunInput");
    copies.push_back(item.cast<const RunInput&>());
  }
  return copies;
}

// The stages table of many runs, as columns: (name, kind, values, mask) with
// the mask (true = empty) given for whole numbers that may be empty.
py::list runManyColumns(const py::sequence& inputs, const py::sequence& weathers,
                        const py::sequence& runNames, unsigned threads) {
  const std::vector<RunInput> copies = runInputsOf(inputs);
  std::vector<std::string> names;
  for (const py::handle name : runNames) names.push_back(toBytes(name));
  std::vector<SharedWeather> weatherOf;
  for (std::size_t i = 0; i < weathers.size(); ++i)
    weatherOf.push_back(weathers[i].cast<std::shared_ptr<WeatherData>>());
  if (weatherOf.size() != copies.size() || names.size() != copies.size())
    throw py::value_error("run_many needs one weather and one name per run input");
  std::vector<RunTask> tasks;
  for (std::size_t i = 0; i < copies.size(); ++i)
    tasks.push_back({&copies[i], &weatherOf[i]->file.weather});
  std::vector<std::vector<TableCell>> rows(copies.size());
  {
    py::gil_scoped_release free;
    runMany(tasks, threads, [&](std::size_t i, SimulatedRun&& run) {
      rows[i] =
          stagesRow(static_cast<int>(i + 1), names[i], copies[i], run, runFailures(*weatherOf[i]));
    });
  }
  const std::size_t n = rows.size();
  py::list columns;
  const std::vector<TableColumn>& definitions = stagesColumns();
  for (std::size_t j = 0; j < definitions.size(); ++j) {
    const TableColumn& def = definitions[j];
    switch (def.kind) {
      case ColumnKind::count:
      case ColumnKind::dayOfYear: {
        std::vector<std::int64_t> values(n);
        py::array_t<bool> mask(static_cast<py::ssize_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
          const auto* v = std::get_if<long long>(&rows[i][j]);
          values[i] = v ? *v : 0;
          mask.mutable_data()[i] = !v;
        }
        columns.append(py::make_tuple(def.name, "whole", numbers(values), mask));
        break;
      }
      case ColumnKind::real:
      case ColumnKind::single: {
        std::vector<double> values(n);
        for (std::size_t i = 0; i < n; ++i) {
          const TableCell& cell = rows[i][j];
          values[i] = std::holds_alternative<double>(cell) ? std::get<double>(cell)
                      : std::holds_alternative<float>(cell)
                          ? floatToPython(std::get<float>(cell))
                          : std::numeric_limits<double>::quiet_NaN();
        }
        columns.append(py::make_tuple(def.name, "real", numbers(values), py::none()));
        break;
      }
      case ColumnKind::text: {
        py::list values;
        for (std::size_t i = 0; i < n; ++i) {
          const auto* v = std::get_if<std::string>(&rows[i][j]);
          if (v)
            values.append(toPython(*v));
          else
            values.append(py::none());
        }
        columns.append(py::make_tuple(def.name, "text", values, py::none()));
        break;
      }
      case ColumnKind::date: {
        std::vector<std::int64_t> days(n);
        for (std::size_t i = 0; i < n; ++i) {
          const auto* d = std::get_if<CalendarDate>(&rows[i][j]);
          days[i] =
              d ? epochDay(d->year, d->month, d->day) : std::numeric_limits<std::int64_t>::min();
        }
        columns.append(py::make_tuple(def.name, "date", dates(days), py::none()));
        break;
      }
    }
  }
  return columns;
}

#ifdef TARVEN_ANALYSIS
// ---------------------------------------------------------------- calibration and sensitivity

// The files of an analysis: run inputs handed over from Python by name,
// every other file (weather files, run inputs named by path) from disk.
struct AnalysisFiles : DiskFileSystem {
  std::map<std::string, std::string> given;
  FileRead readFile(const std::string& path, std::string& contents) override {
    const auto found = given.find(path);
    if (found == given.end()) return DiskFileSystem::readFile(path, contents);
    contents = found->second;
    return FileRead{true, false};
  }
};

void giveRunInputs(AnalysisFiles& files, const py::dict& runInputs) {
  for (const auto& [name, input] : runInputs)
    files.given[toBytes(name)] = formatRunInput(input.cast<const RunInput&>());
}

py::dict calibrateTables(const py::bytes& observations, const py::str& observationsName,
                         const py::bytes& parameters, const py::str& parametersName,
                         const py::dict& runInputs, const std::string& stages,
                         const std::string& weights, const std::string& method, int starts,
                         long maxEvaluations, std::uint64_t seed, unsigned threads) {
  AnalysisFiles files;
  giveRunInputs(files, runInputs);
  const ObservationTable table = parseObservations(toBytes(observationsName), observations);
  std::vector<ParameterRange> ranges = parseParameterRanges(toBytes(parametersName), parameters);
  CalibrationOptions options;
  options.method = method == "crs2" ? CalibrationMethod::crs2 : CalibrationMethod::sbplx;
  options.starts = starts;
  options.maxEvaluations = maxEvaluations;
  options.seed = seed;
  options.threads = threads;
  CalibrationProblem problem;
  CalibrationResult result;
  {
    py::gil_scoped_release free;
    problem =
        loadCalibrationProblem(files, table, std::move(ranges), stageWeights(stages, weights));
    result = calibrate(problem, options);
  }
  py::dict fitted;
  for (std::size_t s = 0; s < problem.siteYears.size(); ++s)
    fitted[toPython(problem.siteYears[s].runInputFile)] =
        fittedRunInput(problem, static_cast<int>(s), result.best);
  py::dict tables;
  tables["best"] = toPython(bestCsv(problem, result));
  tables["summary"] = toPython(summaryCsv(problem, result));
  tables["residuals"] = toPython(residualsCsv(problem, result.after));
  tables["trace"] = toPython(traceCsv(problem, result));
  tables["rmse_before"] = result.before.rmse;
  tables["rmse_after"] = result.after.rmse;
  tables["run_inputs"] = fitted;
  return tables;
}

py::dict sensitivityTables(const std::string& base, const py::dict& runInputs,
                           const py::bytes& parameters, const py::str& parametersName,
                           const std::string& method, int n, const std::string& outputs,
                           std::uint64_t seed, unsigned threads) {
  AnalysisFiles files;
  giveRunInputs(files, runInputs);
  std::vector<ParameterRange> ranges = parseParameterRanges(toBytes(parametersName), parameters);
  const SensitivityMethod chosen =
      method == "morris" ? SensitivityMethod::morris : SensitivityMethod::sobol;
  SensitivityProblem problem;
  SensitivityResult result;
  {
    py::gil_scoped_release free;
    problem = loadSensitivityProblem(files, base, std::move(ranges), parseOutputs(outputs));
    result =
        analyseSensitivity(problem, chosen, n, seed, threads == 0 ? defaultThreadCount() : threads);
  }
  py::dict tables;
  tables["indices"] = toPython(indicesCsv(problem, result));
  tables["outputs"] = toPython(outputsCsv(problem, result));
  return tables;
}
#endif

}  // namespace
}  // namespace tarven::python

PYBIND11_MODULE(_tarven, m) {
  using namespace tarven;
  using namespace tarven::python;
  m.doc() = "The compiled core of the tarven module; use the functions of tarven itself.";

  py::class_<RunInput> runInput(m, "RunInput", R"(The 66 values of a run input file.

RunInput(fields=None, /, **values): fields not given keep the reset values
that a reading leaves (0, or an empty word). Attributes carry the names of
RunInput.fields(); whole numbers are int, reals float, words str.)");
  runInput
      .def(py::init([](const py::object& fields, const py::kwargs& values) {
             RunInput input;
             setFields(input, fields);
             setFields(input, values);
             return input;
           }),
           py::arg("fields") = py::none(), py::pos_only())
      .def_static(
          "fields",
          [] {
            py::list names;
            for (const RunInputField& f : runInputFields) names.append(f.name);
            return py::tuple(names);
          },
          "The names of the 66 fields, in the order of the file.")
      .def(
          "replace",
          [](const RunInput& self, const py::kwargs& changes) {
            RunInput copy = self;
            setFields(copy, changes);
            return copy;
          },
          "A copy with the fields given as keywords changed.")
      .def("to_dict", &fieldsDict, "The fields as a dict, in the order of the file.")
      .def(
          "text",
          [](const RunInput& self) {
            try {
              return toPython(formatRunInput(self));
            } catch (const std::invalid_argument& e) {
              throw py::value_error(e.what());
            }
          },
          "The run input file's text, in the layout of examples/.")
      .def("__eq__",
           [](const RunInput& a, const py::object& b) -> py::object {
             if (!py::isinstance<RunInput>(b))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             return py::bool_(fieldsDict(a).equal(fieldsDict(b.cast<const RunInput&>())));
           })
      .def("__copy__", [](const RunInput& self) { return self; })
      .def("__deepcopy__", [](const RunInput& self, const py::object&) { return self; })
      .def("__repr__",
           [](const RunInput& self) {
             std::string text = "RunInput(";
             const char* separator = "";
             for (const RunInputField& field : runInputFields) {
               text += separator;
               text += field.name;
               text += '=';
               text += py::repr(getField(self, field)).cast<std::string>();
               separator = ", ";
             }
             return text + ")";
           })
      .def(py::pickle([](const RunInput& self) { return fieldsDict(self); },
                      [](const py::dict& fields) {
                        RunInput input;
                        setFields(input, fields);
                        return input;
                      }));
  runInput.attr("__hash__") = py::none();
  for (const RunInputField& field : runInputFields) {
    const RunInputField* f = &field;
    runInput.def_property(
        field.name, py::cpp_function([f](const RunInput& self) { return getField(self, *f); }),
        py::cpp_function(
            [f](RunInput& self, const py::handle& value) { setField(self, *f, value); }));
  }

  m.def(
      "parse_run_input",
      [](const py::bytes& content, const py::str& name) {
        const std::string source = toBytes(name);
        std::string text = content;
        dropByteOrderMark(text);
        CheckReport report;
        const CheckedRunInput checked = checkRunInputText(source, text, report);
        py::list errors;
        for (const Diagnostic& d : report.diagnostics)
          if (d.severity == Severity::error) errors.append(toPython(diagnosticLine(d, true)));
        return py::make_tuple(checked.input, errors);
      },
      "The run input as the program reads the file's bytes, and the checker's errors.");

  py::class_<WeatherData, std::shared_ptr<WeatherData>>(m, "WeatherData")
      .def_property_readonly("site",
                             [](const WeatherData& w) -> py::object {
                               if (!w.file.headerComplete) return py::none();
                               return toPython(w.file.weather.header.site);
                             })
      .def_property_readonly("latitude",
                             [](const WeatherData& w) -> py::object {
                               if (!w.file.headerComplete) return py::none();
                               return py::float_(w.file.weather.header.latitude);
                             })
      .def_property_readonly("source", [](const WeatherData& w) { return toPython(w.source); })
      .def_property_readonly("records_read",
                             [](const WeatherData& w) { return w.file.recordsRead; })
      .def_property_readonly("errors",
                             [](const WeatherData& w) {
                               py::list l;
                               for (const auto& e : w.errors) l.append(toPython(e));
                               return l;
                             })
      .def_property_readonly("warnings",
                             [](const WeatherData& w) {
                               py::list l;
                               for (const auto& e : w.warnings) l.append(toPython(e));
                               return l;
                             })
      .def("columns", [](const WeatherData& w) { return weatherColumns(w); });

  m.def("parse_weather", [](const py::bytes& content, const py::str& name) {
    return std::const_pointer_cast<WeatherData>(parseWeather(content, toBytes(name)));
  });
  m.def(
      "parse_season_weather",
      [](const py::bytes& content, const py::str& name, int year, int month, int day) -> py::tuple {
        auto [data, error] = parseSeason(content, toBytes(name), CalendarDate{year, month, day});
        if (!data) return py::make_tuple(py::none(), toPython(error));
        return py::make_tuple(std::const_pointer_cast<WeatherData>(data), py::none());
      });
  m.def("weather_from_columns", [](const py::str& site, double latitude, const py::dict& c,
                                   bool seasonOrder) {
    return std::const_pointer_cast<WeatherData>(weatherFromColumns(site, latitude, c, seasonOrder));
  });

  py::class_<Run, std::shared_ptr<Run>>(m, "Run")
      .def_property_readonly("input", [](const Run& r) { return r.input; })
      .def_property_readonly("site",
                             [](const Run& r) -> py::object {
                               if (r.model.season.header.site.empty()) return py::none();
                               return toPython(r.model.season.header.site);
                             })
      .def_property_readonly("latitude",
                             [](const Run& r) -> py::object {
                               if (r.model.season.header.site.empty()) return py::none();
                               return py::float_(r.model.season.header.latitude);
                             })
      .def("stage_columns", &stageColumns)
      .def("daily_columns", &dailyColumns)
      .def("parameters",
           [](const Run& r) {
             py::dict p;
             for (const ParameterField& f : parameterFields(r.model.parameters))
               p[f.name] = f.value;
             return p;
           })
      .def("messages", &runMessages);

  m.def(
      "run",
      [](const RunInput& input, std::shared_ptr<WeatherData> weather) {
        auto run = std::make_shared<Run>();
        run->input = input;
        run->weather = weather;
        {
          py::gil_scoped_release free;
          run->model = simulateRun(run->input, run->weather->file.weather);
        }
        return run;
      },
      py::arg("run_input"), py::arg("weather"));

  m.def("run_many_columns", &runManyColumns, py::arg("run_inputs"), py::arg("weathers"),
        py::arg("names"), py::arg("threads"));

  m.def("default_threads", &defaultThreadCount);

#ifdef TARVEN_ANALYSIS
  // faults of the tables and of the files of a site-year, which the Python
  // layer raises as tarven.InputError
  static py::exception<InputError> tableError(m, "TableError", PyExc_ValueError);
  static py::exception<RunFailure> runFailure(m, "RunFailure", PyExc_ValueError);
  static py::exception<UsageError> usageError(m, "UsageError", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const InputError& e) {
      tableError(e.what());
    } catch (const RunFailure& e) {
      runFailure(e.what());
    } catch (const UsageError& e) {
      usageError(e.what());
    }
  });
  m.def("calibrate", &calibrateTables);
  m.def("sensitivity", &sensitivityTables);
#endif

  // For the timing script: the model alone, `times` times, with no Python in
  // the loop, as the measure that tarven.run is compared with.
  m.def("_simulate_repeatedly",
        [](const RunInput& input, const std::shared_ptr<WeatherData>& weather, int times) {
          py::gil_scoped_release free;
          double sink = 0;
          for (int i = 0; i < times; ++i)
            sink += simulateRun(input, weather->file.weather).season.vStageSeries[200];
          return sink;
        });
}
