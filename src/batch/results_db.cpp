#include "batch/results_db.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "batch/tables.h"
#include "io/fields.h"
#include "model/parameters.h"
#include "report/format.h"
#include "version.h"

namespace tarven {

namespace {

const char* sqlType(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::count:
    case ColumnKind::dayOfYear:
      return "INTEGER";
    case ColumnKind::real:
    case ColumnKind::single:
      return "REAL";
    case ColumnKind::text:
    case ColumnKind::date:
      return "TEXT";
  }
  return "";
}

// The columns of the runs table: those of the stages table that describe the
// run as a whole.
std::vector<std::size_t> runColumnIndexes() {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < stagesFirstStageColumn; ++i) indexes.push_back(i);
  indexes.push_back(stagesColumns().size() - 1);
  return indexes;
}

std::string sqlName(std::string_view name) { return '"' + std::string(name) + '"'; }

std::string schema() {
  const std::vector<TableColumn>& columns = stagesColumns();
  std::string sql = "CREATE TABLE IF NOT EXISTS runs (run INTEGER PRIMARY KEY";
  for (std::size_t i : runColumnIndexes())
    sql += ", " + sqlName(columns[i].name) + ' ' + sqlType(columns[i].kind);
  sql +=
      ");\n"
      "CREATE TABLE IF NOT EXISTS stages (run INTEGER NOT NULL REFERENCES runs, stage TEXT NOT "
      "NULL, doy INTEGER, date TEXT, status TEXT, PRIMARY KEY (run, stage));\n"
      "CREATE INDEX IF NOT EXISTS stages_by_stage ON stages (stage, run);\n"
      "CREATE TABLE IF NOT EXISTS daily (run INTEGER NOT NULL REFERENCES runs, doy INTEGER NOT "
      "NULL, date TEXT";
  for (const DailySeriesColumn& series : dailySeriesColumns)
    sql += ", " + sqlName(series.name) + " REAL";
  sql +=
      ");\n"
      "CREATE INDEX IF NOT EXISTS daily_by_run ON daily (run);\n"
      "CREATE TABLE IF NOT EXISTS parameters (run INTEGER NOT NULL REFERENCES runs, name TEXT "
      "NOT NULL, value REAL, PRIMARY KEY (run, name));\n"
      "CREATE TABLE IF NOT EXISTS meta (batch INTEGER PRIMARY KEY, program TEXT, version TEXT, "
      "started TEXT, first_run INTEGER);\n";
  return sql;
}

std::string insertInto(std::string_view table, const std::vector<std::string>& names) {
  std::string sql = "INSERT INTO " + std::string(table) + " (";
  std::string values;
  for (std::size_t i = 0; i < names.size(); ++i) {
    sql += (i ? ", " : "") + sqlName(names[i]);
    values += i ? ", ?" : "?";
  }
  return sql + ") VALUES (" + values + ')';
}

// A prepared statement, finalized with its owner.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(handle); }
};

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Binds a cell as the CSV table holds it: a single-precision number as the
// double of its shortest decimal form (3.7, not 3.70000005), a date as ISO
// text, an empty cell as NULL.
struct CellBinder {
  sqlite3_stmt* s;
  int index;
  void operator()(std::monostate) const { sqlite3_bind_null(s, index); }
  void operator()(long long n) const { sqlite3_bind_int64(s, index, n); }
  void operator()(double x) const { sqlite3_bind_double(s, index, x); }
  void operator()(float x) const { sqlite3_bind_double(s, index, decimalOfSingle(x)); }
  void operator()(const std::string& words) const { bindText(s, index, words); }
  void operator()(const CalendarDate& d) const {
    bindText(s, index, isoDate(d.year, d.month, d.day));
  }
};

std::string timestamp(const std::tm& t) {
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace

struct ResultsDatabase::Statements {
  Statement run, stage, day, parameter;
};

std::unique_ptr<ResultsDatabase> ResultsDatabase::open(const std::string& path,
                                                       ExistingResults existing,
                                                       const std::tm& started,
                                                       std::optional<CalendarDate> seasonStart,
                                                       std::string& error) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    if (existing == ExistingResults::refuse) {
      error = path + " exists (--append adds the runs to it, --replace makes it anew)";
      return nullptr;
    }
    if (existing == ExistingResults::replace) {
      for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (!std::filesystem::remove(path + suffix, ec) && ec) {
          error = "cannot replace " + path + ": " + ec.message();
          return nullptr;
        }
    }
  }
  std::unique_ptr<ResultsDatabase> results(new ResultsDatabase);
  results->seasonStart_ = seasonStart;
  if (sqlite3_open_v2(path.c_str(), &results->db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    error = "cannot open " + path + ": " +
            (results->db_ ? sqlite3_errmsg(results->db_) : "out of memory");
    return nullptr;
  }
  sqlite3_extended_result_codes(results->db_, 1);
  // The results are written as the output files are, without waiting for the
  // disk at each commit: the rollback journal still keeps the database whole
  // when the program stops or the disk fills (not when the machine loses
  // power). A larger page cache keeps the indexes in memory.
  sqlite3_exec(results->db_, "PRAGMA synchronous = OFF; PRAGMA cache_size = -65536", nullptr,
               nullptr, nullptr);
  const auto failed = [&] {
    error = "cannot write " + path + ": " + results->error_;
    return nullptr;
  };
  // the tables (or the check that an appended database has them), the batch's
  // row in meta and the numbering of its runs, in one transaction
  if (!results->begin() || !results->execute(schema().c_str())) return failed();
  {
    Statement last;
    if (sqlite3_prepare_v2(results->db_, "SELECT coalesce(max(run), 0) FROM runs", -1, &last.handle,
                           nullptr) != SQLITE_OK ||
        sqlite3_step(last.handle) != SQLITE_ROW)
      return results->fail(), failed();
    results->firstRun_ = sqlite3_column_int64(last.handle, 0) + 1;
  }
  {
    Statement meta;
    if (sqlite3_prepare_v2(results->db_,
                           "INSERT INTO meta (program, version, started, first_run) "
                           "VALUES ('tarven-batch', ?, ?, ?)",
                           -1, &meta.handle, nullptr) != SQLITE_OK)
      return results->fail(), failed();
    bindText(meta.handle, 1, programVersion);
    bindText(meta.handle, 2, timestamp(started));
    sqlite3_bind_int64(meta.handle, 3, results->firstRun_);
    if (sqlite3_step(meta.handle) != SQLITE_DONE) return results->fail(), failed();
  }

  // the statements of the rows, prepared once
  results->statements_ = std::make_unique<Statements>();
  Statements& st = *results->statements_;
  std::vector<std::string> runNames{"run"};
  for (std::size_t i : runColumnIndexes()) runNames.push_back(stagesColumns()[i].name);
  std::vector<std::string> dayNames{"run", "doy", "date"};
  for (const DailySeriesColumn& series : dailySeriesColumns) dayNames.emplace_back(series.name);
  for (auto [statement, sql] : {
           std::pair{&st.run, insertInto("runs", runNames)},
           std::pair{&st.stage, insertInto("stages", {"run", "stage", "doy", "date", "status"})},
           std::pair{&st.day, insertInto("daily", dayNames)},
           std::pair{&st.parameter, insertInto("parameters", {"run", "name", "value"})},
       })
    if (sqlite3_prepare_v3(results->db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                           &statement->handle, nullptr) != SQLITE_OK)
      return results->fail(), failed();
  return results;
}

ResultsDatabase::~ResultsDatabase() {
  statements_.reset();
  // runs added since the last commit and not finished are rolled back
  sqlite3_close(db_);
}

bool ResultsDatabase::fail() {
  error_ = sqlite3_errmsg(db_);
  // the system's reason, when a write or a sync failed (e.g. "File too large")
  if (const int why = sqlite3_system_errno(db_); why != 0)
    error_ += std::string(" (") + std::strerror(why) + ')';
  // a failed statement may have rolled the transaction back already
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
  return false;
}

bool ResultsDatabase::execute(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail();
}

bool ResultsDatabase::begin() {
  if (inTransaction_) return true;
  if (!execute("BEGIN IMMEDIATE")) return false;
  inTransaction_ = true;
  return true;
}

bool ResultsDatabase::add(int position, std::string_view inputFileName, const RunOutcome& run,
                          const WeatherReading& weather) {
  if (!begin()) return false;
  const long long number = firstRun_ + position - 1;
  const auto step = [&](sqlite3_stmt* s) {
    // the reason is taken before the statement is reset
    const bool done = sqlite3_step(s) == SQLITE_DONE || fail();
    sqlite3_reset(s);
    return done;
  };
  const std::vector<TableCell> cells =
      stagesRow(position, inputFileName, run.input, run.model, run.failures);

  sqlite3_stmt* s = statements_->run.handle;
  sqlite3_bind_int64(s, 1, number);
  int index = 2;
  for (std::size_t i : runColumnIndexes()) std::visit(CellBinder{s, index++}, cells[i]);
  if (!step(s)) return false;

  s = statements_->stage.handle;
  for (std::size_t k = 0; k < stageFields.size(); ++k) {
    const std::size_t first = stagesFirstStageColumn + k * cellsPerStage;
    sqlite3_bind_int64(s, 1, number);
    bindText(s, 2, stageFields[k].name);
    for (int c = 0; c < static_cast<int>(cellsPerStage); ++c)
      std::visit(CellBinder{s, 3 + c}, cells[first + c]);
    if (!step(s)) return false;
  }

  // the date of each day: that of its weather record, as the CSV table gives
  // it; for a day without a record of its own, from the season's start in
  // season order, else the day of year of the weather's year (the year of the
  // planting record)
  const Season& season = run.model.season;
  const int year = season.calendar.planting.year;
  CalendarDate date = seasonStart_.value_or(CalendarDate{});
  s = statements_->day.handle;
  for (int day = 1; day <= seasonRecords; ++day) {
    const int doy = reportedDayOfRecord(season, day);
    sqlite3_bind_int64(s, 1, number);
    sqlite3_bind_int64(s, 2, doy);
    std::optional<CalendarDate> known;
    if (seasonStart_) {
      known = date;
      date = nextDay(date);
    } else if (year != 0) {
      known = dateOfDayOfYear(year, doy);
    }
    if (const TableCell weatherDate = dailyWeatherCells(weather, day)[0];
        std::holds_alternative<CalendarDate>(weatherDate))
      known = std::get<CalendarDate>(weatherDate);
    if (known)
      bindText(s, 3, isoDate(known->year, known->month, known->day));
    else
      sqlite3_bind_null(s, 3);
    int column = 4;
    for (const DailySeriesColumn& series : dailySeriesColumns)
      sqlite3_bind_double(s, column++, (season.*series.series)[day]);
    if (!step(s)) return false;
  }

  s = statements_->parameter.handle;
  for (const ParameterField& field : parameterFields(run.model.parameters)) {
    sqlite3_bind_int64(s, 1, number);
    bindText(s, 2, field.name);
    sqlite3_bind_double(s, 3, field.value);
    if (!step(s)) return false;
  }

  if (++pending_ < runsPerTransaction) return true;
  return finish();
}

bool ResultsDatabase::finish() {
  pending_ = 0;
  if (!inTransaction_) return true;
  if (!execute("COMMIT")) return false;
  inTransaction_ = false;
  return true;
}

}  // namespace tarven
