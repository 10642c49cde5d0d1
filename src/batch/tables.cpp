/*
 * Builds the cells of the batch tables that tables.h declares. stagesColumns lays out the stages
 * table once. stagesRow fills one run's cells in that same order. dailyWeatherCells gives the four
 * weather cells of a daily row, and csvCell turns any cell into CSV text. stagesRow must push its
 * cells in exactly the order of stagesColumns, so a column added to one has to be added to the
 * other at the same place.
 */
#include "batch/tables.h"

#include <algorithm>

#include "report/format.h"

namespace tarven {

const std::vector<TableColumn>& stagesColumns() {
  // The lambda runs once, on the first call, as a function-local static. The reference returned
  // stays valid for the rest of the program.
  static const std::vector<TableColumn> columns = [] {
    std::vector<TableColumn> c = {
        {"position", ColumnKind::count},        {"input_file", ColumnKind::text},
        {"weather_file", ColumnKind::text},     {"site", ColumnKind::text},
        {"latitude", ColumnKind::real},         {"cultivar", ColumnKind::text},
        {"maturity_group", ColumnKind::single}, {"stem_type", ColumnKind::count},
        {"param_option", ColumnKind::real},
    };
    // Nine columns of the run come first, then three per stage. This is the layout that
    // stagesFirstStageColumn (9) and cellsPerStage (3) in tables.h describe. With ten stages that
    // makes 9 + 30 + 1 = 40 columns.
    for (const StageField& stage : stageFields) {
      c.push_back({std::string(stage.name) + "_doy", ColumnKind::dayOfYear});
      c.push_back({std::string(stage.name) + "_date", ColumnKind::date});
      c.push_back({std::string(stage.name) + "_status", ColumnKind::text});
    }
    c.push_back({"failures", ColumnKind::text});
    return c;
  }();
  return columns;
}

std::vector<TableCell> stagesRow(int position, std::string_view inputFileName,
                                 const RunInput& input, const SimulatedRun& model,
                                 const std::vector<std::string>& failures) {
  const WeatherHeader& header = model.season.header;
  // a site is one word: an empty one means the weather header was never read
  const bool headerRead = !header.site.empty();
  std::vector<TableCell> row;
  row.reserve(stagesColumns().size());
  row.emplace_back(static_cast<long long>(position));
  row.emplace_back(std::string(inputFileName));
  row.emplace_back(input.weatherFile);
  // Site and latitude are either both filled or both empty, decided by the one headerRead test.
  row.push_back(headerRead ? TableCell(header.site) : TableCell());
  row.push_back(headerRead ? TableCell(header.latitude) : TableCell());
  row.emplace_back(input.cultivarName);
  row.emplace_back(input.maturityGroup);
  row.emplace_back(static_cast<long long>(input.stemType));
  row.emplace_back(input.paramOption);
  // a stage is dated when a weather record gave it its year; its status
  // says what the date means
  const StageStatuses statuses = stageStatuses(input, model);
  // statuses is indexed like stageFields, so statuses[i] belongs to stage i.
  for (std::size_t i = 0; i < stageFields.size(); ++i) {
    const StageDate& s = model.season.calendar.*stageFields[i].date;
    // A year of 0 marks an undated stage: the day of year and the date are then two empty cells.
    // The status is still written, so every stage keeps its three cells.
    if (s.year != 0) {
      row.emplace_back(static_cast<long long>(reportedDoy(model.season, s)));
      row.emplace_back(CalendarDate{s.year, s.month, s.day});
    } else {
      row.emplace_back();
      row.emplace_back();
    }
    row.emplace_back(std::string(stageStatusText(statuses[i])));
  }
  // distinct holds views into the strings of failures, which outlive the loop. Order of first
  // appearance is kept: {"a", "b", "a"} gives "a; b".
  std::vector<std::string_view> distinct;  // a weather file's message stands once per pass
  std::string joined;
  for (const std::string& message : failures) {
    if (std::find(distinct.begin(), distinct.end(), message) != distinct.end()) continue;
    distinct.push_back(message);
    joined += (joined.empty() ? "" : "; ") + message;
  }
  row.emplace_back(std::move(joined));
  return row;
}

std::array<TableCell, 4> dailyWeatherCells(const WeatherReading& weather, int recordNumber) {
  // recordNumber counts from 1. A number outside 1..recordsRead gives four empty cells, the
  // value-initialised array.
  if (recordNumber < 1 || recordNumber > weather.recordsRead) return {};
  const WeatherDay& rec = weather.weather.days[recordNumber - 1];
  TableCell date;
  // A record whose date is no calendar date keeps an empty date cell, but its temperatures are
  // still written.
  if (isValidDate(rec.year, rec.month, rec.day)) date = CalendarDate{rec.year, rec.month, rec.day};
  return {std::move(date), TableCell(rec.tmax), TableCell(rec.tmin), TableCell(rec.tmean)};
}

namespace {

// One overload per alternative of TableCell, so std::visit in csvCell compiles only while every
// alternative is covered.
struct CsvText {
  std::string operator()(std::monostate) const { return ""; }
  std::string operator()(long long n) const { return std::to_string(n); }
  std::string operator()(double x) const { return shortest(x); }
  std::string operator()(float x) const { return shortest(x); }
  std::string operator()(const std::string& words) const { return csvField(words); }
  std::string operator()(const CalendarDate& d) const { return isoDate(d.year, d.month, d.day); }
};

}  // namespace

std::string csvCell(const TableCell& cell) { return std::visit(CsvText{}, cell); }

}  // namespace tarven
