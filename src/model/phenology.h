#pragma once
// The phenology model of one run: the passes over the season's weather that
// date the stages, and the daily series they leave for each other and for the
// reports.

#include <array>

#include "io/run_input.h"
#include "io/weather.h"
#include "model/parameters.h"

namespace tarven {

// One stage's date, copied whole from one weather record; all 0 when the
// stage never occurred.
struct StageDate {
  int doy = 0;
  int month = 0;
  int day = 0;
  int year = 0;
};

// Stage dates of a run. The day of year, month and day of planting and
// emergence are the RunInput fields themselves; only their years live here.
struct StageCalendar {
  int plantingYear = 0;   // planting.year
  int emergenceYear = 0;  // emergence.year
  StageDate radicle, v0, unifoliate, r0, r1, r35, r5, r7;
};

// A value per record number (1 to 365); index 0 is never written by a pass.
using DailySeries = std::array<double, seasonRecords + 1>;

// Development accumulators and the day's carried values.
struct Accumulators {
  double radicleTT = 0;    // thermal time since planting, degC day
  double hypocotylTT = 0;  // thermal time since radicle appearance, degC day
  double HCLength = 0;     // hypocotyl length, cm
  double unifProgress = 0; // emergence to unifoliate, not capped
  double R0Progress = 0;   // V0 to R0, capped at 1
  double R1Progress = 0;   // R0 to R1, capped at 1
  double R5Progress = 0;   // R1 to R5, capped at 1
  double R7Progress = 0;   // R1 to R7, capped at 1
  double fPbR0 = 0;        // the day's photoperiod factors
  double fPbR5 = 0;
  double fPbR7 = 0;
  float nodeEndStart = 0;  // record number where node appearance starts to decline
};

// Working values of the V-stage simulation.
struct NodeState {
  float nodeFraction = 0;  // fraction of the maximum node appearance rate
  double nodeSum = 0;      // nodes since emergence
  double vStage = 0;
};

// Everything the model computes in one run. A value-initialised Season is the
// per-run reset: every stage date, accumulator and series at 0.
struct Season {
  WeatherHeader header;            // site and latitude, as the last pass read them
  StageCalendar calendar;
  Accumulators acc;
  NodeState nodes;
  DailySeries hcLengthSeries{};    // hypocotyl length, cm
  DailySeries fTNodeSeries{};      // temperature factor of node appearance
  DailySeries R5ProgressSeries{};  // R1 to R5 progress
  DailySeries vStageSeries{};      // V-stage
};

// A planting date is given when its day of year, or both its month and day, are not -99.
bool plantingGiven(const RunInput& in);

// Emergence: the planting lookup, radicle and hypocotyl passes when a
// planting date is given; the emergence lookup when the planting date is
// (still) not set. Writes the dates it finds back into the RunInput.
void simulateEmergence(RunInput& in, WeatherReader& weather, Season& season);
void plantingLookup(RunInput& in, WeatherReader& weather, Season& season);
void radiclePass(const RunInput& in, WeatherReader& weather, Season& season);
void hypocotylPass(RunInput& in, WeatherReader& weather, Season& season);
void emergenceLookup(RunInput& in, WeatherReader& weather, Season& season);

// The calendar day after a record, for the radicle date.
StageDate dayAfter(const WeatherDay& rec);

// Vegetative and inductive development: V0, unifoliate, R0, R1.
void simulateVegetativeDevelopment(const RunInput& in, const ModelParameters& p,
                                   WeatherReader& weather, Season& season);
void unifoliatePass(const RunInput& in, const ModelParameters& p, WeatherReader& weather,
                    Season& season);
void r0Pass(const RunInput& in, const ModelParameters& p, WeatherReader& weather, Season& season);
void r1Pass(const RunInput& in, WeatherReader& weather, Season& season);

// Reproductive development: R3.5, R5 and R7 in one pass from R1.
void reproductivePass(const RunInput& in, const ModelParameters& p, WeatherReader& weather,
                      Season& season);

// V-stages of days 1 to 365 from the node temperature factors; reads no file.
void simulateVStages(const RunInput& in, Season& season);

// Copies a record's date into a stage date.
inline void stamp(StageDate& stage, const WeatherDay& rec) {
  stage = StageDate{rec.doy, rec.month, rec.day, rec.year};
}

// Whether a pass counts a record: its day of year at or after the start value
// `from` + `offset` (computed without overflow).
inline bool counted(const WeatherDay& rec, int from, int offset) {
  return static_cast<long long>(rec.doy) >= static_cast<long long>(from) + offset;
}

}  // namespace tarven
