#pragma once
// The columns of the tables of batch runs, in one place for every writer: the
// CSV files of tarven-batch and the data frames of the programming
// interfaces. The stages table has one row per run, the daily table one row
// per run and day.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/calendar.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"

namespace tarven {

// One cell of a table; std::monostate is an empty cell (not known, not dated).
using TableCell = std::variant<std::monostate, long long, double, float, std::string, CalendarDate>;

// What the values of a column are, for tables that keep types (data frames).
enum class ColumnKind {
  count,      // whole number, never empty
  dayOfYear,  // whole number, empty when the stage was not dated
  real,       // double precision, empty when not known
  single,     // single precision, written in its shortest form
  text,       // words, empty when not known
  date,       // calendar date, empty when not dated
};

struct TableColumn {
  std::string name;
  ColumnKind kind;
};

// The stages table: position in the list (from 1), run input name, weather
// file, site, latitude (both empty when the weather header was never read),
// cultivar, maturity group, stem type, paramOption, the day of year (the
// calendar's, for a season in season order too) and date of each stage of
// stageFields (both empty when the stage was not dated) and its status
// (reached, not_reached, not_dated or before_start; see stageStatuses),
// and last the run's failure messages (each once, joined by "; ").
const std::vector<TableColumn>& stagesColumns();
// The layout of a stages row: the columns of the run as a whole come first
// (position to paramOption), then three per stage (day of year, date,
// status) from stagesFirstStageColumn, and last the failures.
inline constexpr std::size_t stagesFirstStageColumn = 9;
inline constexpr std::size_t cellsPerStage = 3;
std::vector<TableCell> stagesRow(int position, std::string_view inputFileName,
                                 const RunInput& input, const SimulatedRun& model,
                                 const std::vector<std::string>& failures);

// The daily series of the daily table, in column order, after its position,
// run input name and day of year.
struct DailySeriesColumn {
  const char* name;
  DailySeries Season::*series;
};
inline constexpr std::array<DailySeriesColumn, 4> dailySeriesColumns = {{
    {"hypocotyl_length_cm", &Season::hcLengthSeries},
    {"node_temperature_factor", &Season::fTNodeSeries},
    {"r1_r5_progress", &Season::R5ProgressSeries},
    {"v_stage", &Season::vStageSeries},
}};

// The weather of the day in the daily table, after its day of year: the date
// and the maximum, minimum and mean temperature (degC) of the record the
// passes read for that day. All four are empty when the weather file holds no
// record of its own for the day (past the end of a short file the passes see
// the last record again), the date alone when the record's date is no
// calendar date.
inline constexpr std::array<const char*, 4> dailyWeatherColumns = {"date", "tmax_c", "tmin_c",
                                                                   "tmean_c"};
std::array<TableCell, 4> dailyWeatherCells(const WeatherReading& weather, int recordNumber);

// A cell as CSV text: numbers in their shortest exact form, words quoted as
// RFC 4180 says, dates as YYYY-MM-DD, an empty cell as nothing.
std::string csvCell(const TableCell& cell);

}  // namespace tarven
