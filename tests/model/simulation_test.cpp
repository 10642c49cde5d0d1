// The model's entry point: one call per run on a read run input and parsed
// weather, the same season on any thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

struct ExampleRun {
  RunInput input;
  WeatherReading weather;
};

// The three runs of examples/ (planting, emergence, S3 option), read once.
std::vector<ExampleRun> exampleRuns() {
  MemoryFileSystem files;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt",
                           "NEWYORK_2015.txt", "SEATTLE_2014.txt"})
    files.files[name] = testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
  std::vector<ExampleRun> runs;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"}) {
    ExampleRun run;
    run.input = loadRunInput(files, name).input;
    run.weather = loadWeather(files, run.input.weatherFile);
    runs.push_back(std::move(run));
  }
  return runs;
}

bool sameDate(const StageDate& a, const StageDate& b) {
  return a.doy == b.doy && a.month == b.month && a.day == b.day && a.year == b.year;
}

// Every stage date and every value of every daily series, to the last bit.
bool sameSeason(const Season& a, const Season& b) {
  for (const StageField& stage : stageFields)
    if (!sameDate(a.calendar.*stage.date, b.calendar.*stage.date)) return false;
  return a.header.site == b.header.site && a.header.latitude == b.header.latitude &&
         a.hcLengthSeries == b.hcLengthSeries && a.fTNodeSeries == b.fTNodeSeries &&
         a.R5ProgressSeries == b.R5ProgressSeries && a.vStageSeries == b.vStageSeries &&
         a.weatherPasses == b.weatherPasses;
}

TEST(SimulateRun, DatesEveryStageOfTheExamplesInSeasonOrder) {
  for (const ExampleRun& run : exampleRuns()) {
    SCOPED_TRACE(run.input.cultivarName);
    const SimulatedRun simulated = simulateRun(run.input, run.weather.weather);
    const StageCalendar& cal = simulated.season.calendar;
    EXPECT_GE(simulated.season.weatherPasses, 5);
    EXPECT_LT(cal.emergence.doy, cal.unifoliate.doy);
    EXPECT_LT(cal.unifoliate.doy, cal.r1.doy);
    EXPECT_LT(cal.r1.doy, cal.r5.doy);
    EXPECT_LT(cal.r5.doy, cal.r7.doy);
  }
}

// The passes a run makes over its weather: each one over a weather file that
// could not be read is one failure message of the run.
TEST(SimulateRun, PassesOverTheWeather) {
  const std::vector<ExampleRun> runs = exampleRuns();
  // planted by month and day: the planting passes and the emergence lookup
  // all run, then the unifoliate, R0, R1 and reproductive passes
  const SimulatedRun planted = simulateRun(runs[0].input, Weather{});
  EXPECT_EQ(planted.season.weatherPasses, 8);
  const SimulatedRun emerged = simulateRun(runs[1].input, Weather{});
  EXPECT_EQ(emerged.season.weatherPasses, 5);  // emergence lookup to the reproductive pass
}

// Seasons on two threads at once, each equal to the same season on one:
// the model shares nothing that a run writes. ThreadSanitizer runs this test
// in CI.
TEST(SimulateRun, GivesTheSameSeasonsOnTwoThreadsAsOnOne) {
  const std::vector<ExampleRun> runs = exampleRuns();
  std::vector<Season> expected;
  for (const ExampleRun& run : runs)
    expected.push_back(simulateRun(run.input, run.weather.weather).season);

  constexpr int seasonsPerThread = 60;
  bool allSame[2] = {true, true};
  auto work = [&](int thread) {
    for (int k = 0; k < seasonsPerThread; ++k) {
      const std::size_t which = static_cast<std::size_t>(k + thread) % runs.size();
      const SimulatedRun run = simulateRun(runs[which].input, runs[which].weather.weather);
      allSame[thread] = allSame[thread] && sameSeason(run.season, expected[which]);
    }
  };
  std::thread second(work, 1);
  work(0);
  second.join();
  EXPECT_TRUE(allSame[0]);
  EXPECT_TRUE(allSame[1]);
}

}  // namespace
}  // namespace tarven
