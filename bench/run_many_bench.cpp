// Many runs on a pool of threads: 240 runs of the examples' run inputs at
// several maturity groups and sowings on parsed weather, on one thread and
// on two. Items per second are runs per second; the ratio of the two is what
// a second thread buys.

#include <benchmark/benchmark.h>

#include <vector>

#include "inputs.h"
#include "model/run_many.h"

namespace tarven::bench {
namespace {

struct Design {
  std::vector<WeatherReading> weathers;
  std::vector<RunInput> inputs;
  std::vector<RunTask> tasks;
};

Design design() {
  MemoryFileSystem files = exampleFiles();
  Design d;
  d.weathers = {loadWeather(files, "NEWYORK_2015.txt"), loadWeather(files, "SEATTLE_2014.txt")};
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"}) {
    const RunInput base = loadRunInput(files, name).input;
    for (int g = 0; g < 10; ++g)
      for (int sowing = 110; sowing < 170; sowing += 15) {
        RunInput in = base;
        in.maturityGroup = 0.5f + 0.6f * static_cast<float>(g);
        if (in.plantingDoy != -99) in.plantingDoy = sowing;
        d.inputs.push_back(in);
      }
  }
  for (std::size_t i = 0; i < d.inputs.size(); ++i)
    d.tasks.push_back({&d.inputs[i], &d.weathers[i % 2].weather});
  return d;
}

void RunMany(benchmark::State& state) {
  const Design d = design();
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    std::vector<SimulatedRun> runs = runMany(d.tasks, threads);
    benchmark::DoNotOptimize(runs.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(d.tasks.size()));
}
BENCHMARK(RunMany)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarven::bench
