#pragma once
// The phenology model of one run: the passes over the season's weather that
// date the stages, and the daily series they leave for each other and for the
// reports. A pass reads the run input and the completed parameters, never
// writes them, and leaves what it computes in the run's Season.

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "io/run_input.h"
#include "io/weather.h"
#include "model/parameters.h"
#include "response/response.h"

namespace tarven {

// One stage's date, copied whole from one weather record; all 0 when the
// stage never occurred.
struct StageDate {
  int doy = 0;  // day of year
  int month = 0;
  int day = 0;  // day of month
  int year = 0;
};

// The stage dates of a run. Planting and emergence start as the run input
// gives them (day of year, month, day; year 0) and the lookups and the
// hypocotyl pass replace them with the date of the weather record found.
struct StageCalendar {
  StageDate planting, radicle, emergence, v0, unifoliate, r0, r1, r35, r5, r7;
};

// The stages in the order of the season, with the names the tools give them.
struct StageField {
  const char* name;
  StageDate StageCalendar::*date;
};
inline constexpr std::array<StageField, 10> stageFields = {{
    {"planting", &StageCalendar::planting},
    {"radicle", &StageCalendar::radicle},
    {"emergence", &StageCalendar::emergence},
    {"v0", &StageCalendar::v0},
    {"unifoliate", &StageCalendar::unifoliate},
    {"r0", &StageCalendar::r0},
    {"r1", &StageCalendar::r1},
    {"r35", &StageCalendar::r35},
    {"r5", &StageCalendar::r5},
    {"r7", &StageCalendar::r7},
}};

// A value per record number (1 to 365); index 0 is never written by a pass.
// Record numbers are days of year when the weather file starts on 1 January,
// as it should; the V-stage simulation and the reports index by day of year.
using DailySeries = std::array<double, seasonRecords + 1>;

// Development accumulated over the season, carried from one day to the next.
struct Accumulators {
  double radicleTT = 0;     // thermal time since planting, degC day
  double hypocotylTT = 0;   // thermal time since radicle appearance, degC day
  double HCLength = 0;      // hypocotyl length, cm
  double unifProgress = 0;  // emergence to unifoliate, not capped
  double R0Progress = 0;    // V0 to R0, capped at 1
  double R1Progress = 0;    // R0 to R1, capped at 1
  double R5Progress = 0;    // R1 to R5, capped at 1
  double R7Progress = 0;    // R1 to R7, capped at 1
  float nodeEndStart = 0;   // record number where node appearance starts to decline
};

// Working values of the V-stage simulation.
struct NodeState {
  float nodeFraction = 0;  // fraction of the maximum node appearance rate
  double nodeSum = 0;      // nodes since emergence
  double vStage = 0;
};

// Everything the model computes in one run.
struct Season {
  WeatherHeader header;  // site and latitude, as the passes read them
  StageCalendar calendar;
  Accumulators acc;
  NodeState nodes;
  DailySeries hcLengthSeries{};    // hypocotyl length, cm
  DailySeries fTNodeSeries{};      // temperature factor of node appearance
  DailySeries R5ProgressSeries{};  // R1 to R5 progress
  DailySeries vStageSeries{};      // V-stage
  int weatherPasses = 0;           // passes made over the weather
  // A season taken from a file of several years counts its days in season
  // order; the calendar day of year of each record number (1 to 365) is
  // kept for the reports.
  bool seasonOrder = false;
  std::array<std::int16_t, seasonRecords + 1> calendarDoyOf{};
};

// The day of year that reports give for a stage date: the model's own, or in
// season order the calendar day of year of the stage's date.
int reportedDoy(const Season& season, const StageDate& date);
// The day of year that reports give for a record number (the index of the
// daily series), by the same rule.
int reportedDayOfRecord(const Season& season, long long recordNumber);

// The planting and emergence dates as the run input gives them (year 0).
StageDate givenPlanting(const RunInput& in);
StageDate givenEmergence(const RunInput& in);

// The start state of a run: planting and emergence as the run input gives
// them, every other stage date, accumulator and series at 0. When the
// weather is a season in season order, a given day of year means that day of
// the season's calendar years, its first occurrence from the season's start.
Season startSeason(const RunInput& in, const Weather& weather);

// A planting or emergence date is given when its day of year, or both its
// month and day, are not -99.
bool dateGiven(const StageDate& date);

// The lookup rule of planting and emergence: a record is the date when its
// day of year, or its month and day of month, equal the date's.
inline bool recordMatches(const WeatherDay& rec, const StageDate& date) {
  return rec.doy == date.doy || (rec.day == date.day && rec.month == date.month);
}

// Emergence: the planting lookup, radicle and hypocotyl passes when a
// planting date is given; the emergence lookup when the planting date is
// (still) not set.
void simulateEmergence(const RunInput& in, const Weather& weather, Season& season);
void plantingLookup(const Weather& weather, Season& season);
void radiclePass(const RunInput& in, const Weather& weather, Season& season);
void hypocotylPass(const RunInput& in, const Weather& weather, Season& season);
void emergenceLookup(const Weather& weather, Season& season);

// The calendar day after a record, for the radicle date.
StageDate dayAfter(const WeatherDay& rec);

// Vegetative and inductive development: V0, unifoliate, R0, R1.
void simulateVegetativeDevelopment(const RunInput& in, const ModelParameters& p,
                                   const Weather& weather, Season& season);
void unifoliatePass(const RunInput& in, const ModelParameters& p, const Weather& weather,
                    Season& season);
void r0Pass(const RunInput& in, const ModelParameters& p, const Weather& weather, Season& season);
void r1Pass(const RunInput& in, const ModelParameters& p, const Weather& weather, Season& season);

// Reproductive development: R3.5, R5 and R7 in one pass from R1.
void reproductivePass(const RunInput& in, const ModelParameters& p, const Weather& weather,
                      Season& season);

// V-stages of days 1 to 365 from the node temperature factors; reads no weather.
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

// One pass over the season's weather: it takes the site and latitude of the
// weather, then hands each of the 365 records, in file order, to
// `onRecord(recordNumber, rec)`, with record numbers from 1.
template <class OnRecord>
void weatherPass(const Weather& weather, Season& season, OnRecord&& onRecord) {
  ++season.weatherPasses;
  if (season.weatherPasses == 1) season.header = weather.header;  // the same for every pass
  for (int recordNumber = 1; recordNumber <= seasonRecords; ++recordNumber)
    onRecord(recordNumber, weather.days[recordNumber - 1]);
}

// The temperature response of one phase over the records of a pass, worked
// out once for each mean temperature of the season: records of equal mean
// temperature give the same factor, fT(rec.tmean, response) to the last bit.
class PassTemperatureResponse {
 public:
  PassTemperatureResponse(const TemperatureResponse& response, const Weather& weather)
      : response_(response), classes_(weather.tmeanClass) {}
  const TemperatureResponse& response() const { return response_; }
  double operator()(int recordNumber, const WeatherDay& rec) {
    const std::uint16_t c = classes_[recordNumber - 1];
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(rec.tmean);
    // the mean temperature is compared as well, so a record changed after
    // the numbering is worked out afresh
    if (!known_[c] || tmeanBits_[c] != bits) {
      factors_[c] = fT(rec.tmean, response_);
      tmeanBits_[c] = bits;
      known_[c] = true;
    }
    return factors_[c];
  }

 private:
  TemperatureResponse response_;
  const std::array<std::uint16_t, seasonRecords>& classes_;
  std::array<double, seasonRecords> factors_;
  std::array<std::uint64_t, seasonRecords> tmeanBits_;
  std::array<bool, seasonRecords> known_{};
};

// Whether two phases respond to temperature alike: the same cardinal
// temperatures, so that their factors of a day are one value.
inline bool sameCardinals(const TemperatureResponse& a, const TemperatureResponse& b) {
  return a.Tmin == b.Tmin && a.Tmax == b.Tmax && a.Topt == b.Topt;
}

// Everything one run of the model yields.
struct SimulatedRun {
  ModelParameters parameters;  // the run input's parameters, completed
  ParameterMessages messages;  // what completion chose, for the console, in order
  Season season;               // stage dates, daily series, site and latitude
};

// The model's one entry point: completes the parameters and makes every pass
// of the season over the weather, in their fixed order. Reads no file and
// writes nothing; safe to call from several threads at once.
SimulatedRun simulateRun(const RunInput& input, const Weather& weather);

// What the date of a stage means once the run is over. The model dates a
// stage on the last counted record on which its phase's comparison still
// holds, so a date alone cannot tell a stage that happened from one the
// weather ran out on, or from one counted from the wrong start.
enum class StageStatus {
  reached,      // its phase passed its threshold: the date is the stage's
  notReached,   // its phase had not passed its threshold by the last counted
                // record, which gave the date
  notDated,     // the comparison never held: no weather record gave the date
  beforeStart,  // dated before the stage its phase starts from or before
                // planting or emergence, or counted from a start stage that
                // has no date or is itself dated before its start
};

// The stage whose date a stage's phase counts from, as an index in
// stageFields: planting for the radicle, the radicle for emergence when a
// planting date is given, emergence for V0 and unifoliate, V0 for R0, R0 for
// R1, R1 for R3.5, R5 and R7; -1 for planting and for emergence looked up
// without a planting date.
int phaseStart(const RunInput& input, int stage);

// "reached", "not_reached", "not_dated" or "before_start".
std::string_view stageStatusText(StageStatus status);

// The status of every stage of a finished run, in the order of stageFields.
// A stage is not dated when no record gave it its year (for planting and
// emergence by lookup: no record matched); otherwise not reached when its
// phase's comparison still held with the final accumulator; otherwise before
// its start when it is dated before its start stage, planting or emergence
// (by year, then day of year), or its start stage is not dated or is itself
// before its start; otherwise reached.
using StageStatuses = std::array<StageStatus, stageFields.size()>;
StageStatuses stageStatuses(const RunInput& input, const SimulatedRun& run);

}  // namespace tarven
