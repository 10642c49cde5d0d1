#pragma once
// Report tests describe a finished run by its run input and season. The
// planting and emergence dates of a finished run are the run input's dates as
// the lookups found them; these helpers put the run input's day of year,
// month and day into the season, keeping the year the test gave.

#include "io/run_input.h"
#include "model/phenology.h"

namespace tarven::testing {

inline Season withGivenDates(const RunInput& in, Season season) {
  StageCalendar& cal = season.calendar;
  cal.planting = {in.plantingDoy, in.plantingMonth, in.plantingDay, cal.planting.year};
  cal.emergence = {in.emergenceDoy, in.emergenceMonth, in.emergenceDay, cal.emergence.year};
  return season;
}

}  // namespace tarven::testing
