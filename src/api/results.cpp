/*
 * Reads the runs, stages, daily and parameters tables of a results database into column tables.
 * The file is opened read-only and each table is read as SELECT * ordered by run and then rowid.
 * Database and Query close their SQLite handles in their destructors, so every throw leaves
 * nothing open. Each column's type comes from its declared type and name, and addCell appends each
 * cell with its missing flag.
 */
#include <sqlite3.h>

#include <cstring>
#include <limits>

#include "api/api.h"

namespace tarven::api {

namespace {

struct Database {
  sqlite3* handle = nullptr;
  // sqlite3_close on a null handle does nothing, so a failed open is also covered.
  ~Database() { sqlite3_close(handle); }
};

struct Query {
  sqlite3_stmt* handle = nullptr;
  ~Query() { sqlite3_finalize(handle); }
};

bool isDateColumn(std::string_view name) {
  // "date" or a name ending in "_date", e.g. "sowing_date"; "_date" alone is too short to count.
  return name == "date" || (name.size() > 5 && name.substr(name.size() - 5) == "_date");
}

ColumnType typeOf(const char* declared, std::string_view name) {
  // A column with no declared type gives null here and is treated as an empty type.
  const std::string_view type = declared ? declared : "";
  if (type == "INTEGER") return ColumnType::wholeOrNa;
  if (type == "REAL") return ColumnType::real;
  return isDateColumn(name) ? ColumnType::date : ColumnType::text;
}

void addCell(Column& c, sqlite3_stmt* row, int j) {
  const bool empty = sqlite3_column_type(row, j) == SQLITE_NULL;
  switch (c.type) {
    case ColumnType::count:
    case ColumnType::wholeOrNa:
      // NULL is stored as 0 and flagged missing.
      c.wholes.push_back(empty ? 0 : sqlite3_column_int64(row, j));
      c.missing.push_back(empty);
      break;
    case ColumnType::real: {
      const double x =
          empty ? std::numeric_limits<double>::quiet_NaN() : sqlite3_column_double(row, j);
      c.reals.push_back(x);
      c.missing.push_back(empty);
      break;
    }
    case ColumnType::text: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, j));
      // The length comes from sqlite3_column_bytes, so zero bytes inside the text are kept; NULL
      // gives "" flagged missing.
      c.texts.push_back(
          text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, j)))
               : std::string());
      c.missing.push_back(empty);
      break;
    }
    case ColumnType::date: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, j));
      // NULL or text that is not an ISO date becomes 0 with the cell flagged missing.
      const auto date = text ? parseIsoDate(text) : std::nullopt;
      const auto days = date ? epochDay(*date) : std::nullopt;
      c.wholes.push_back(days.value_or(0));
      c.missing.push_back(!days);
      break;
    }
  }
}

}  // namespace

std::vector<std::pair<std::string, Table>> readResults(const std::string& path) {
  Database db;
  const auto fault = [&](const std::string& what) {
    // Without a handle there is no SQLite message, and "out of memory" is used instead.
    const char* why = db.handle ? sqlite3_errmsg(db.handle) : "out of memory";
    return InputFault({path + ": error: " + what + ": " + why});
  };
  // read-only: a missing file is an error, not a new empty database
  if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw fault("cannot open the results database");
  std::vector<std::pair<std::string, Table>> tables;
  // The tables are read in this fixed order; any one missing throws, and no tables are returned.
  for (const char* name : {"runs", "stages", "daily", "parameters"}) {
    Query query;
    // Each table must have a run column; rowid keeps insertion order within a run.
    const std::string sql = std::string("SELECT * FROM ") + name + " ORDER BY run, rowid";
    if (sqlite3_prepare_v2(db.handle, sql.c_str(), -1, &query.handle, nullptr) != SQLITE_OK)
      throw fault(std::string("cannot read the table ") + name +
                  " of a results database of tarven-batch");
    Table table;
    const int columns = sqlite3_column_count(query.handle);
    for (int j = 0; j < columns; ++j) {
      Column c;
      c.name = sqlite3_column_name(query.handle, j);
      c.type = typeOf(sqlite3_column_decltype(query.handle, j), c.name);
      table.push_back(std::move(c));
    }
    int step = 0;
    while ((step = sqlite3_step(query.handle)) == SQLITE_ROW)
      for (int j = 0; j < columns; ++j)
        addCell(table[static_cast<std::size_t>(j)], query.handle, j);
    // Any end other than SQLITE_DONE throws, and the rows read so far are dropped.
    if (step != SQLITE_DONE) throw fault(std::string("cannot read the table ") + name);
    tables.emplace_back(name, std::move(table));
  }
  return tables;
}

}  // namespace tarven::api
