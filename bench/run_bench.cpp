// One whole run in memory: reading both input files, every weather pass, the
// output file and the console summary, for each kind of run of examples/;
// and the model alone on inputs already read.

#include <benchmark/benchmark.h>

#include <sstream>

#include "app/driver.h"
#include "inputs.h"

namespace tarven::bench {
namespace {

std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 109, t.tm_mon = 9, t.tm_mday = 7, t.tm_hour = 14, t.tm_min = 3, t.tm_sec = 9;
  t.tm_wday = 3;
  return t;
}

void WholeRun(benchmark::State& state, const char* inputFile) {
  MemoryFileSystem files = exampleFiles();
  std::istringstream in;
  std::ostringstream out, err;
  for (auto _ : state) {
    out.str("");
    doRun(inputFile, {in, out, err}, files, fixedTime);
    benchmark::DoNotOptimize(out);
  }
  if (!err.str().empty()) state.SkipWithError("the run reported a failure");
}
BENCHMARK_CAPTURE(WholeRun, planting, "ny_planting.txt");
BENCHMARK_CAPTURE(WholeRun, emergence, "ny_emergence.txt");
BENCHMARK_CAPTURE(WholeRun, s3_option, "seattle_s3.txt");

// The model alone on a parsed run input and parsed weather: every pass, no
// reports, no files.
void ModelRun(benchmark::State& state, const char* inputFile) {
  MemoryFileSystem files = exampleFiles();
  const RunInput input = loadRunInput(files, inputFile).input;
  const WeatherReading weather = loadWeather(files, input.weatherFile);
  for (auto _ : state) {
    SimulatedRun run = simulateRun(input, weather.weather);
    benchmark::DoNotOptimize(run);
  }
}
BENCHMARK_CAPTURE(ModelRun, planting, "ny_planting.txt");
BENCHMARK_CAPTURE(ModelRun, emergence, "ny_emergence.txt");
BENCHMARK_CAPTURE(ModelRun, s3_option, "seattle_s3.txt");

// The run list of examples/ once, as the program does after the answer "1".
void RunList(benchmark::State& state) {
  MemoryFileSystem files = exampleFiles();
  std::istringstream in;
  std::ostringstream out, err;
  for (auto _ : state) {
    out.str("");
    runList({in, out, err}, files, fixedTime);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(RunList);

}  // namespace
}  // namespace tarven::bench
