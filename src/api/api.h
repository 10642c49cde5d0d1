#pragma once
// What the programming interfaces (the Python module, the R package) share,
// in plain C++ values that any binding converts to its language's types: run
// inputs as records of named values, weather parsed once and shared by runs
// on any thread, one run and many runs as column tables, calibration and
// sensitivity analysis on run inputs held in memory, and the tables of a
// results database of tarven-batch. Faults of what a user gives are thrown
// as InputFault (a file or table that is not as the program reads it) or
// UsageFault (an argument out of its range); FieldValueError (io/fields.h)
// names a field that cannot hold a value.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/calendar.h"
#include "io/fields.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"

namespace tarven::api {

// ---------------------------------------------------------------- faults

// A file or table that the program would read other than it is written, or
// that cannot be read at all: its message gives the place as
// FILE:LINE:COLUMN: error: ... where there is one, one line per finding.
class InputFault : public std::runtime_error {
 public:
  explicit InputFault(const std::vector<std::string>& diagnostics);
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }

 private:
  std::vector<std::string> diagnostics_;
};

// An argument that the work cannot take (an unknown stage, a method or a
// count out of its range).
class UsageFault : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// ---------------------------------------------------------------- tables

// What a column holds, and how an empty cell shows in it.
enum class ColumnType {
  count,      // whole numbers, never empty
  wholeOrNa,  // whole numbers, empty (missing) where not known
  real,       // doubles; an empty cell is NaN and missing
  text,       // words, empty where missing
  date,       // days since 1970-01-01 (in `wholes`), empty where not a date
};

// One column of a table: the values of its type and which cells are empty.
struct Column {
  std::string name;
  ColumnType type = ColumnType::real;
  std::vector<std::int64_t> wholes;   // count, wholeOrNa, date (0 where missing)
  std::vector<double> reals;          // real
  std::vector<std::string> texts;     // text ("" where missing)
  std::vector<std::uint8_t> missing;  // one per row: 1 for an empty cell
  std::size_t size() const { return missing.size(); }
};
using Table = std::vector<Column>;

// ---------------------------------------------------------------- run inputs

// The names of the 66 fields, in the order of the file.
std::vector<std::string> runInputFieldNames();

// A run input as named values, in the order of runInputFields.
using Record = std::vector<std::pair<std::string, FieldValue>>;

Record runInputRecord(const RunInput& input);
// Sets the fields of the record, in its order: FieldValueError for an unknown
// name or a value the field cannot hold (the run input is then unchanged).
void setRunInputFields(RunInput& input, const Record& record);

// A run input file's text as the program reads it, and the checker's errors
// (FILE:LINE:COLUMN: error: ...) about where its reading stops.
struct ParsedRunInput {
  RunInput input;
  std::vector<std::string> errors;
};
ParsedRunInput parseRunInput(std::string text, const std::string& source);

// ---------------------------------------------------------------- weather

// Weather parsed once: the weather the model takes, as it was read, and what
// the checker found in its file. Never changed once made, so runs on any
// number of threads share it.
struct WeatherData {
  WeatherReading file;
  std::string source;                 // the file's name; empty for weather made from columns
  std::vector<std::string> errors;    // the checker's errors, FILE:LINE:COLUMN: error: ...
  std::vector<std::string> warnings;  // its warnings and notes
};
using SharedWeather = std::shared_ptr<const WeatherData>;

// The site and latitude of the weather's header; empty when it was not read.
std::optional<WeatherHeader> placeOf(const WeatherData& weather);

// A weather file's text (its header and first 365 records).
SharedWeather parseWeather(std::string text, const std::string& source);
// The 365 days from `start` out of a file of consecutive records of several
// years; InputFault ("FILE: error: ...") when the file does not hold them.
SharedWeather parseSeasonWeather(std::string text, const std::string& source,
                                 const CalendarDate& start);

// The columns of 365 daily records by the names weatherRecords gives them
// (but date), checked by the caller for their types and finiteness; in
// season order when they are a season taken from several years (doy then
// holds the calendar's day of year).
struct WeatherColumns {
  std::string site;
  double latitude = 0;
  std::map<std::string, std::vector<double>> columns;
  bool seasonOrder = false;
};
// UsageFault when a column is missing or does not hold 365 values.
SharedWeather weatherFromColumns(const WeatherColumns& columns);

// The records read: year, day, month, doy, rain_mm, tmax_c, tmin_c, srad_mj,
// wind_kmh, tdew_c, et0_mm, date.
Table weatherRecords(const WeatherData& weather);

// ---------------------------------------------------------------- runs

// One finished run: what it ran on and what the model made of it.
struct Run {
  RunInput input;
  SharedWeather weather;
  SimulatedRun model;
};
Run run(const RunInput& input, SharedWeather weather);

// The site and latitude the run read; empty when it read no weather header.
std::optional<WeatherHeader> placeOf(const Run& run);

// stage, doy, date, status: one row per stage in season order.
Table stagesTable(const Run& run);
// doy, date and the daily series: one row per day of the season.
Table dailyTable(const Run& run);
// The completed parameters, by name.
std::vector<std::pair<std::string, double>> parameters(const Run& run);
// What the program would print of the run (the S3 option's choices), what
// the checker found in its weather file, and what it says of the run input's
// values and dates in this weather (without places: the run input need not
// come from a file).
std::vector<std::string> messages(const Run& run);

// The stages table of tarven-batch --stages for many runs on up to `threads`
// threads (0: all cores), one row per run input in the order given; `names`
// fill input_file.
Table runManyTable(const std::vector<RunInput>& inputs, const std::vector<SharedWeather>& weathers,
                   const std::vector<std::string>& names, unsigned threads);

// ---------------------------------------------------------------- analyses

// Whether this build holds calibration and sensitivity analysis.
bool hasAnalysis();

// A table as the analyses read it: CSV text and the name it is reported
// under (a file's name, or "observations" for one made from a data frame).
struct CsvText {
  std::string text;
  std::string name;
};

struct CalibrationRequest {
  CsvText observations;  // run_input, stage, date
  CsvText parameters;    // name, lower, upper[, initial]
  // run inputs by the names the observations give; other names are files
  std::map<std::string, RunInput> runInputs;
  std::string stages;            // comma-separated stages counted; "": all
  std::string weights;           // stage=weight,...
  std::string method = "sbplx";  // or "crs2"
  int starts = 10;
  long maxEvaluations = 0;  // 0: the default
  std::uint64_t seed = 1;
  unsigned threads = 0;  // 0: all cores
};

// The tables of tarven-calibrate's CSV files, the RMSE in days before and
// after the fit, and each site-year's run input with the fitted values.
struct CalibrationTables {
  std::string best, summary, residuals, trace;
  double rmseBefore = 0, rmseAfter = 0;
  std::vector<std::pair<std::string, RunInput>> runInputs;
};
CalibrationTables calibrate(const CalibrationRequest& request);

struct SensitivityRequest {
  std::string base;  // a key of runInputs, or a run input file
  std::map<std::string, RunInput> runInputs;
  CsvText parameters;            // name, lower, upper
  std::string method = "sobol";  // or "morris"
  int n = 1024;                  // base rows (Sobol) or trajectories (Morris)
  std::string outputs = "r1,r5,r7,vstage_r7";
  std::uint64_t seed = 1;
  unsigned threads = 0;  // 0: all cores
};

// The tables of tarven-sensitivity's indices.csv and outputs.csv.
struct SensitivityTables {
  std::string indices, outputs;
};
SensitivityTables sensitivity(const SensitivityRequest& request);

// ---------------------------------------------------------------- results database

// The tables runs, stages, daily and parameters of a results database of
// tarven-batch --results, in the order of the runs, with their dates as
// dates. InputFault naming the file when it cannot be opened or read (a
// missing file is not made).
std::vector<std::pair<std::string, Table>> readResults(const std::string& path);

// The threads used when none are asked for: all cores.
unsigned defaultThreads();

}  // namespace tarven::api
