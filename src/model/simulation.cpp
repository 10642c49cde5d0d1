// The model's entry point: one run from a read run input and the weather of its
// season, every step in its fixed order.

#include <optional>

#include "io/calendar.h"
#include "model/phenology.h"

namespace tarven {

StageDate givenPlanting(const RunInput& in) {
  return {in.plantingDoy, in.plantingMonth, in.plantingDay, 0};
}

StageDate givenEmergence(const RunInput& in) {
  return {in.emergenceDoy, in.emergenceMonth, in.emergenceDay, 0};
}

namespace {

// A day of year of the run input in season order: the record number of its
// first occurrence. A day that no record has (366 in a season without
// 29 February) counts as the day after the season, which no record matches.
int inSeasonOrder(int doy, const Weather& weather) {
  if (doy < 1 || doy > 366) return doy;
  for (int k = 1; k <= seasonRecords; ++k)
    if (weather.days[k - 1].calendarDoy == doy) return k;
  return seasonRecords + 1;
}

}  // namespace

Season startSeason(const RunInput& in, const Weather& weather) {
  Season season;
  season.calendar.planting = givenPlanting(in);
  season.calendar.emergence = givenEmergence(in);
  if (weather.seasonOrder) {
    season.seasonOrder = true;
    for (int k = 1; k <= seasonRecords; ++k)
      season.calendarDoyOf[k] = static_cast<std::int16_t>(weather.days[k - 1].calendarDoy);
    season.calendar.planting.doy = inSeasonOrder(season.calendar.planting.doy, weather);
    season.calendar.emergence.doy = inSeasonOrder(season.calendar.emergence.doy, weather);
  }
  return season;
}

int reportedDoy(const Season& season, const StageDate& date) {
  if (!season.seasonOrder) return date.doy;
  const std::optional<int> doy = dayOfYear({date.year, date.month, date.day});
  return doy ? *doy : date.doy;
}

int reportedDayOfRecord(const Season& season, long long recordNumber) {
  if (!season.seasonOrder || recordNumber < 1 || recordNumber > seasonRecords)
    return static_cast<int>(recordNumber);
  return season.calendarDoyOf[recordNumber];
}

SimulatedRun simulateRun(const RunInput& input, const Weather& weather) {
  SimulatedRun run;
  run.parameters = completeParameters(input, run.messages);
  run.season = startSeason(input, weather);
  // each pass starts from the stage dates the passes before it set
  simulateEmergence(input, weather, run.season);
  simulateVegetativeDevelopment(input, run.parameters, weather, run.season);
  reproductivePass(input, run.parameters, weather, run.season);
  simulateVStages(input, run.season);
  return run;
}

}  // namespace tarven
