// The status of each stage of a finished run: reached, not reached by the
// last record, not dated, or dated before the stage its phase starts from.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "io/file_system.h"
#include "model/phenology.h"
#include "support/season_fixture.h"

namespace tarven {
namespace {

using testing::seasonWeather;

// The status of every stage, "stage=status" in season order.
std::string statusLine(const RunInput& in, const SimulatedRun& run) {
  const StageStatuses statuses = stageStatuses(in, run);
  std::string text;
  for (std::size_t i = 0; i < stageFields.size(); ++i) {
    if (i > 0) text += ' ';
    text += stageFields[i].name;
    text += '=';
    text += stageStatusText(statuses[i]);
  }
  return text;
}

// Planting on day 130 of 2007 at 4 cm: radicle on day 133, emergence on day
// 139; then every phase progresses by 0.25 a day (R1 to R7 by 0.125): V0 on
// day 141, unifoliate 143, R0 143, R1 146, R3.5 148, R5 149, R7 153.
struct StatusSeason : testing::SeasonFixture {
  explicit StatusSeason(const std::string& weatherText = seasonWeather(testing::usualDay))
      : SeasonFixture(weatherText) {
    in.plantingDoy = 130;
    in.plantingMonth = in.plantingDay = -99;
    in.plantingDepth = 4;
    in.emergenceDoy = in.emergenceMonth = in.emergenceDay = -99;
    in.TbaseGerm = 10;
    in.TTRadicle = 30;
    in.HCRate = 0.01;
    in.HCShape = 2;
    in.HCLengthMax = 10;
    unifRate(0.25);
    r0Rate(0.25);
    r1Rate(0.25);
    r5Rate(0.25);
    r7Rate(0.125);
    p.R35Fraction = 0.5f;
  }

  // The passes of a run in their order, then the status line.
  std::string statuses() {
    takeGivenDates();
    simulateEmergence(in, weather, season);
    simulateVegetativeDevelopment(in, p, weather, season);
    reproductivePass(in, p, weather, season);
    return statusLine(in, SimulatedRun{p, {}, season});
  }
};

TEST(StageStatus, TellsReachedStagesFromNonDates) {
  struct Case {
    const char* what;
    std::function<void(StatusSeason&)> change;
    const char* statuses;
  };
  const Case cases[] = {
      {"every phase passes its threshold", [](StatusSeason&) {},
       "planting=reached radicle=reached emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=reached r5=reached r7=reached"},
      // R1 to R7 reaches 0.365 by day 365, which dates R7
      {"R1 to R7 too slow for the season", [](StatusSeason& s) { s.r7Rate(0.001); },
       "planting=reached radicle=reached emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=reached r5=reached r7=not_reached"},
      // the capped R1 to R5 progress of 1 is still at or below an R35Fraction of 1
      {"R35Fraction of 1", [](StatusSeason& s) { s.p.R35Fraction = 1; },
       "planting=reached radicle=reached emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=not_reached r5=reached r7=reached"},
      // the S3 option leaves R35Fraction at -99, which no progress is at or below
      {"R35Fraction of -99", [](StatusSeason& s) { s.p.R35Fraction = -99; },
       "planting=reached radicle=reached emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=not_dated r5=reached r7=reached"},
      // no progress from emergence: V0, unifoliate and R0 on day 365, R1
      // never, and the reproductive pass counts from the first record
      {"a season outside the cardinal temperatures of emergence to unifoliate",
       [](StatusSeason& s) { s.in.TminUnif = 20; },
       "planting=reached radicle=reached emergence=reached v0=not_reached "
       "unifoliate=not_reached r0=not_reached r1=not_dated r35=before_start r5=before_start "
       "r7=before_start"},
      // a falling progress holds every comparison of its pass to the last record
      {"an emergence to unifoliate factor of -99", [](StatusSeason& s) { s.p.UnifFactor = -99; },
       "planting=reached radicle=reached emergence=reached v0=not_reached "
       "unifoliate=not_reached r0=not_reached r1=not_dated r35=before_start r5=before_start "
       "r7=before_start"},
      // the radicle on day 366 (the day after the last record): the hypocotyl
      // pass counts no record and the unifoliate pass counts from the run
      // input's emergence day of year, -99, so from the first record
      {"thermal time never passing TTRadicle", [](StatusSeason& s) { s.in.TTRadicle = 1e9; },
       "planting=reached radicle=not_reached emergence=not_dated v0=before_start "
       "unifoliate=before_start r0=before_start r1=before_start r35=before_start "
       "r5=before_start r7=before_start"},
      // a hypocotyl never longer than the depth plus 0.6 cm dates emergence on
      // day 365; the unifoliate pass then counts no record
      {"HCLengthMax at the planting depth plus 0.6 cm",
       [](StatusSeason& s) { s.in.HCLengthMax = 4.6; },
       "planting=reached radicle=reached emergence=not_reached v0=not_dated "
       "unifoliate=not_dated r0=before_start r1=before_start r35=before_start r5=before_start "
       "r7=before_start"},
      // V0 never dated: the R0 pass counts from the first record and dates R0
      // on 3 January, before planting; the stages after it follow from there
      {"emergence to unifoliate past V0Fraction on the first day",
       [](StatusSeason& s) { s.unifRate(0.61); },
       "planting=reached radicle=reached emergence=reached v0=not_dated unifoliate=reached "
       "r0=before_start r1=before_start r35=before_start r5=before_start r7=before_start"},
      // R1 never dated: R1 to R5 and R1 to R7 count from the first record;
      // R7, slow enough to be dated after emergence, was counted from there too
      {"R0 to R1 complete on its first day, R1 to R7 slow",
       [](StatusSeason& s) {
         s.r1Rate(1.0);
         s.r7Rate(0.005);
       },
       "planting=reached radicle=reached emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=not_dated r35=before_start r5=before_start r7=before_start"},
      // the radicle pass counts no record; the hypocotyl pass counts from the
      // first record, and the emergence lookup then finds the date it gave
      {"a planting day of year that no record has", [](StatusSeason& s) { s.in.plantingDoy = 400; },
       "planting=not_dated radicle=not_dated emergence=before_start v0=before_start "
       "unifoliate=before_start r0=before_start r1=before_start r35=before_start "
       "r5=before_start r7=before_start"},
      {"emergence given, planting not",
       [](StatusSeason& s) {
         s.in.plantingDoy = -99;
         s.in.emergenceDoy = 139;
       },
       "planting=not_dated radicle=not_dated emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=reached r5=reached r7=reached"},
      // no record of the emergence date: V0 and unifoliate are not dated, and
      // the R0 pass counts from the first record
      {"an emergence day of year that no record has",
       [](StatusSeason& s) {
         s.in.plantingDoy = -99;
         s.in.emergenceDoy = 400;
       },
       "planting=not_dated radicle=not_dated emergence=not_dated v0=not_dated "
       "unifoliate=not_dated r0=before_start r1=before_start r35=before_start r5=before_start "
       "r7=before_start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusSeason s;
    c.change(s);
    EXPECT_EQ(s.statuses(), c.statuses);
  }
}

// A weather file from 1 July 2006 to 30 June 2007: the planting record is
// that of 10 May 2007, but the radicle pass counts every record at or after
// day of year 130, so from 1 July 2006 on.
std::string weatherFromJuly() {
  std::istringstream first(seasonWeather(testing::usualDay, {}, "40.00", 2006));
  std::istringstream second(seasonWeather(testing::usualDay, {}, "40.00", 2007));
  std::string header, line, records2006, records2007;
  for (int i = 0; i < 4; ++i) std::getline(first, line), header += line + "\n";
  for (int i = 0; i < 4; ++i) std::getline(second, line);
  for (int doy = 1; std::getline(first, line); ++doy)
    if (doy >= 182) records2006 += line + "\n";
  for (int doy = 1; std::getline(second, line); ++doy)
    if (doy < 182) records2007 += line + "\n";
  return header + records2006 + records2007;
}

TEST(StageStatus, ComparesDatesByYearBeforeDayOfYear) {
  StatusSeason s(weatherFromJuly());
  const std::string statuses = s.statuses();
  EXPECT_EQ(testing::describe(s.season.calendar.planting), "130 5/10/2007");
  // day of year 185 of 2006 comes before day of year 130 of 2007
  EXPECT_EQ(testing::describe(s.season.calendar.radicle), "185 7/4/2006");
  EXPECT_EQ(statuses.substr(0, statuses.find(" emergence")),
            "planting=reached radicle=before_start");
}

TEST(StageStatus, TheExamplesReachEveryStageTheyDate) {
  MemoryFileSystem files;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt",
                           "NEWYORK_2015.txt", "SEATTLE_2014.txt"})
    files.files[name] = testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
  const struct {
    const char* name;
    const char* statuses;
  } examples[] = {
      {"ny_planting.txt",
       "planting=reached radicle=reached emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=reached r5=reached r7=reached"},
      // no planting date: emergence is looked up
      {"ny_emergence.txt",
       "planting=not_dated radicle=not_dated emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=reached r5=reached r7=reached"},
      // the S3 option leaves R35Fraction at -99
      {"seattle_s3.txt",
       "planting=reached radicle=reached emergence=reached v0=reached unifoliate=reached "
       "r0=reached r1=reached r35=not_dated r5=reached r7=reached"},
  };
  for (const auto& example : examples) {
    const RunInput input = loadRunInput(files, example.name).input;
    const SimulatedRun run = simulateRun(input, loadWeather(files, input.weatherFile).weather);
    EXPECT_EQ(statusLine(input, run), example.statuses) << example.name;
  }
}

}  // namespace
}  // namespace tarven
