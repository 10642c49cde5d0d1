// Many runs on a pool of threads: the results of one run at a time, in the
// order of the runs. ThreadSanitizer runs these tests in CI (their names hold
// "Thread").

#include "model/run_many.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/run_input.h"
#include "io/weather.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

// Compares the 64-bit patterns rather than the values, so the same NaN matches itself and 0.0 does
// not match -0.0. Threaded results must equal the one-at-a-time results bit for bit.
bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Walks only the indices of a, so b must be at least as long as a. Returns false at the first
// index whose bits differ.
bool sameSeries(const DailySeries& a, const DailySeries& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameBits(a[i], b[i])) return false;
  return true;
}

// Everything a run yields, reals to the last bit.
void expectSameRun(const SimulatedRun& a, const SimulatedRun& b, std::size_t index) {
  SCOPED_TRACE("run " + std::to_string(index));
  // Each parameter of a is looked up by name in b. found takes the comparison of the last field of
  // b with that name, so a name missing from b, or one whose value differs, fails.
  for (const ParameterField& p : parameterFields(a.parameters)) {
    bool found = false;
    for (const ParameterField& q : parameterFields(b.parameters))
      if (std::string(p.name) == q.name) found = sameBits(p.value, q.value);
    EXPECT_TRUE(found) << p.name;
  }
  EXPECT_EQ(a.messages, b.messages);
  const Season &s = a.season, &t = b.season;
  for (const StageField& stage : stageFields) {
    // stage.date is a pointer to a member of the calendar, so .* reads the same stage from both
    // runs.
    const StageDate &x = s.calendar.*stage.date, &y = t.calendar.*stage.date;
    EXPECT_TRUE(x.doy == y.doy && x.month == y.month && x.day == y.day && x.year == y.year)
        << stage.name;
  }
  EXPECT_EQ(s.header.site, t.header.site);
  EXPECT_TRUE(sameBits(s.header.latitude, t.header.latitude));
  EXPECT_TRUE(sameBits(s.acc.R7Progress, t.acc.R7Progress) &&
              sameBits(s.acc.R5Progress, t.acc.R5Progress) &&
              sameBits(s.acc.HCLength, t.acc.HCLength) && s.acc.nodeEndStart == t.acc.nodeEndStart);
  EXPECT_TRUE(sameBits(s.nodes.vStage, t.nodes.vStage));
  EXPECT_TRUE(sameSeries(s.hcLengthSeries, t.hcLengthSeries));
  EXPECT_TRUE(sameSeries(s.fTNodeSeries, t.fTNodeSeries));
  EXPECT_TRUE(sameSeries(s.R5ProgressSeries, t.R5ProgressSeries));
  EXPECT_TRUE(sameSeries(s.vStageSeries, t.vStageSeries));
  EXPECT_EQ(s.weatherPasses, t.weatherPasses);
}

// A small factorial design on the runs of examples/: the three run inputs
// (planting, emergence, S3 option) at several maturity groups and planting
// days, on the two weather files, and one weather that could not be read.
struct Design {
  std::vector<WeatherReading> weathers;
  std::vector<RunInput> inputs;
  std::vector<RunTask> tasks;
};

Design exampleDesign() {
  // The five example files are read into a memory file system once, so every load below reads from
  // memory.
  MemoryFileSystem files;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt",
                           "NEWYORK_2015.txt", "SEATTLE_2014.txt"})
    files.files[name] = testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
  Design d;
  d.weathers = {loadWeather(files, "NEWYORK_2015.txt"), loadWeather(files, "SEATTLE_2014.txt"),
                loadWeather(files, "missing.txt")};
  std::vector<std::size_t> weatherOf;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"}) {
    const RunInput base = loadRunInput(files, name).input;
    // There are 3 run inputs × 5 maturity groups × 3 planting days × 3 weathers, which makes 135
    // tasks.
    for (float group : {0.5f, 2.0f, 3.5f, 5.0f, 7.5f})
      for (int planting : {110, 135, 160})
        for (std::size_t w = 0; w < d.weathers.size(); ++w) {
          RunInput in = base;
          in.maturityGroup = group;
          // An input whose plantingDoy is -99 keeps it, so that input varies only by maturity
          // group and weather.
          if (in.plantingDoy != -99) in.plantingDoy = planting;
          d.inputs.push_back(in);
          weatherOf.push_back(w);
        }
  }
  // The tasks hold pointers into inputs and weathers, so they are made only after both vectors
  // have stopped growing. Moving the Design out keeps the same element storage, so the pointers
  // stay valid.
  for (std::size_t i = 0; i < d.inputs.size(); ++i)
    d.tasks.push_back({&d.inputs[i], &d.weathers[weatherOf[i]].weather});
  return d;
}

TEST(RunManyThreads, GivesTheRunsOfOneAtATimeInTheirOrder) {
  const Design d = exampleDesign();
  std::vector<SimulatedRun> alone;
  // Reference results come from simulateRun called one task at a time, in task order.
  for (const RunTask& t : d.tasks) alone.push_back(simulateRun(*t.input, *t.weather));
  // Every thread count, 0 included, must give a result list of the same length and order as the
  // reference.
  for (unsigned threads : {1u, 2u, 3u, 0u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const std::vector<SimulatedRun> many = runMany(d.tasks, threads);
    ASSERT_EQ(many.size(), alone.size());
    for (std::size_t i = 0; i < many.size(); ++i) expectSameRun(many[i], alone[i], i);
  }
}

TEST(RunManyThreads, HandsEachResultOverOnceWithItsIndex) {
  const Design d = exampleDesign();
  std::vector<SimulatedRun> handed(d.tasks.size());
  std::vector<std::atomic<int>> calls(d.tasks.size());
  // The counters are atomic so that calls arriving together do not race. Each index must be handed
  // over exactly once, with the result of its own task.
  runMany(d.tasks, 2, [&](std::size_t i, SimulatedRun&& run) {
    ++calls[i];
    handed[i] = std::move(run);
  });
  for (std::size_t i = 0; i < d.tasks.size(); ++i) {
    EXPECT_EQ(calls[i].load(), 1) << i;
    expectSameRun(handed[i], simulateRun(*d.tasks[i].input, *d.tasks[i].weather), i);
  }
}

TEST(ForEachOnThreads, DoesEveryItemOnceWhateverTheThreads) {
  // The counts include 0 items and more threads than items, for example 200 threads on 7 items.
  for (std::size_t count : {0u, 1u, 2u, 7u, 100u})
    for (unsigned threads : {0u, 1u, 2u, 5u, 200u}) {
      std::vector<std::atomic<int>> calls(count);
      forEachOnThreads(count, threads, [&](std::size_t i) { ++calls[i]; });
      for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(calls[i].load(), 1) << "count " << count << " threads " << threads;
    }
}

TEST(ForEachOnThreads, RethrowsTheFailureOfAnItem) {
  for (unsigned threads : {1u, 2u, 4u}) {
    try {
      // Only item 10 of 1000 throws. Its exception must leave forEachOnThreads with its message
      // intact, and a normal return is recorded as a failure.
      forEachOnThreads(1000, threads, [&](std::size_t i) {
        if (i == 10) throw std::runtime_error("item 10");
      });
      ADD_FAILURE() << "no exception on " << threads << " threads";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 10");
    }
  }
}

}  // namespace
}  // namespace tarven
