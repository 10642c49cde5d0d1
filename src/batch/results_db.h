#pragma once
// The results of batch runs in one SQLite database instead of a file per run:
// the same columns as the CSV tables of tarven-batch (batch/tables.h), one
// row per run in `runs`, per run and stage in `stages`, per run and day in
// `daily`, per run and completed parameter in `parameters`, and one row per
// batch in `meta`. Rows go in by large transactions, so that a write failure
// (a full disk) leaves the database as the last commit left it.

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/calendar.h"
#include "io/weather.h"
#include "run/run.h"

struct sqlite3;

namespace tarven {

// What to do with a database that already exists.
enum class ExistingResults {
  refuse,   // nothing is written; the batch does not start
  append,   // the runs are added after those already there
  replace,  // the database is made anew
};

class ResultsDatabase {
 public:
  // Opens (or creates) the database at `path` for a batch that started at
  // `started`. On failure returns null and says why in `error`.
  // `seasonStart` gives the dates of the daily rows of a season in season
  // order.
  static std::unique_ptr<ResultsDatabase> open(const std::string& path, ExistingResults existing,
                                               const std::tm& started,
                                               std::optional<CalendarDate> seasonStart,
                                               std::string& error);
  ~ResultsDatabase();
  ResultsDatabase(const ResultsDatabase&) = delete;
  ResultsDatabase& operator=(const ResultsDatabase&) = delete;

  // Adds one run (its position in the batch's list from 1), with the weather
  // file as the run read it, whose records date the days of the daily table
  // as in the CSV table. Commits every runsPerTransaction runs. Returns false
  // when the database cannot be written: error() says why and the transaction
  // is rolled back.
  bool add(int position, std::string_view inputFileName, const RunOutcome& run,
           const WeatherReading& weather);
  // Commits the runs added since the last commit.
  bool finish();
  const std::string& error() const { return error_; }

  static constexpr int runsPerTransaction = 256;

 private:
  struct Statements;
  ResultsDatabase() = default;
  bool fail();
  bool execute(const char* sql);
  bool begin();

  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  std::optional<CalendarDate> seasonStart_;
  long long firstRun_ = 0;  // the run number of position 1, after the runs already there
  int pending_ = 0;         // runs added since the last commit
  bool inTransaction_ = false;
  std::string error_;
};

}  // namespace tarven
