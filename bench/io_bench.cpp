// Reading the two input files of a run from their text.

#include <benchmark/benchmark.h>

#include "inputs.h"
#include "io/run_input.h"
#include "io/weather.h"

namespace tarven::bench {
namespace {

// The RunInput is made once, outside the loop, and read into again each round, so only the reading
// itself is timed.
void ReadRunInput(benchmark::State& state) {
  const std::string text = exampleText("ny_planting.txt");
  RunInput input;
  for (auto _ : state) {
    readRunInput(text, input);
    benchmark::DoNotOptimize(input);
  }
  // The rate is reported as bytes of example text per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadRunInput);

void ParseWeatherFile(benchmark::State& state) {
  const std::string text = exampleText("NEWYORK_2015.txt");
  WeatherReading file;
  for (auto _ : state) {
    // Each round starts from an empty WeatherReading, so the cost of the reset is timed along with
    // the parse.
    file = WeatherReading{};
    parseWeatherFile(text, file);
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseWeatherFile);

}  // namespace
}  // namespace tarven::bench
