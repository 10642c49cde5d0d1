// The model's entry point: one run from a read run input and a parsed weather
// file, every step in its fixed order.

#include "model/phenology.h"

namespace tarven {

StageDate givenPlanting(const RunInput& in) {
  return {in.plantingDoy, in.plantingMonth, in.plantingDay, 0};
}

StageDate givenEmergence(const RunInput& in) {
  return {in.emergenceDoy, in.emergenceMonth, in.emergenceDay, 0};
}

Season startSeason(const RunInput& in) {
  Season season;
  season.calendar.planting = givenPlanting(in);
  season.calendar.emergence = givenEmergence(in);
  return season;
}

SimulatedRun simulateRun(const RunInput& input, const WeatherFile& weather) {
  SimulatedRun run;
  run.parameters = completeParameters(input, run.messages);
  run.season = startSeason(input);
  // each pass starts from the stage dates the passes before it set
  simulateEmergence(input, weather, run.season);
  simulateVegetativeDevelopment(input, run.parameters, weather, run.season);
  reproductivePass(input, run.parameters, weather, run.season);
  simulateVStages(input, run.season);
  return run;
}

}  // namespace tarven
