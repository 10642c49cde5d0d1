// The response functions and the day length, each over a range of its
// driving variable so that every path of the function is taken.

#include <benchmark/benchmark.h>

#include "response/response.h"

namespace tarven::bench {
namespace {

// Mean temperatures from -5 to 44.5 degC, photoperiods from 8 to 17.9 h.
double temperature(int k) { return -5.0 + 0.5 * (k % 100); }
double photoperiod(int k) { return 8.0 + 0.1 * (k % 100); }

template <typename Call>
void over100Values(benchmark::State& state, Call call) {
  for (auto _ : state)
    for (int k = 0; k < 100; ++k) benchmark::DoNotOptimize(call(k));
  state.SetItemsProcessed(state.iterations() * 100);
}

void FT(benchmark::State& state) {
  over100Values(state, [](int k) { return fT(temperature(k), 6.0, 39.0, 27.0); });
}
BENCHMARK(FT);

// As the passes call it: the cardinal-temperature terms worked out once.
void FTOfAPhase(benchmark::State& state) {
  const TemperatureResponse response = temperatureResponse(6.0, 39.0, 27.0);
  over100Values(state, [&](int k) { return fT(temperature(k), response); });
}
BENCHMARK(FTOfAPhase);

void FPb(benchmark::State& state) {
  over100Values(state, [](int k) { return fPb(photoperiod(k), 12.0, 18.0); });
}
BENCHMARK(FPb);

void FPbOfAPhase(benchmark::State& state) {
  const PhotoperiodResponse response = photoperiodResponse(12.0, 18.0);
  over100Values(state, [&](int k) { return fPb(photoperiod(k), response); });
}
BENCHMARK(FPbOfAPhase);

void FP(benchmark::State& state) {
  over100Values(state, [](int k) { return fP(photoperiod(k), 0.5, 0.8, 16.0); });
}
BENCHMARK(FP);

void FTspl(benchmark::State& state) {
  over100Values(state, [](int k) { return fTspl(temperature(k), 6.0, 22.0, 30.0, 39.0); });
}
BENCHMARK(FTspl);

void FPlinear(benchmark::State& state) {
  over100Values(state, [](int k) { return fPlinear(photoperiod(k), 12.0, 18.0); });
}
BENCHMARK(FPlinear);

void SunDeclination(benchmark::State& state) {
  over100Values(state, [](int k) { return sunDeclination(1 + 3.64 * k); });
}
BENCHMARK(SunDeclination);

void DayLength(benchmark::State& state) {
  over100Values(state, [](int k) { return dayLength(40.78, 6.0, 1 + 3.64 * k); });
}
BENCHMARK(DayLength);

// As the passes call it: site terms once per pass, declination by day from the table.
void DayLengthOfAPass(benchmark::State& state) {
  const DayLengthSite site = dayLengthSite(40.78, 6.0);
  over100Values(state, [&](int k) { return dayLength(site, 1 + (k * 37) % 365); });
}
BENCHMARK(DayLengthOfAPass);

}  // namespace
}  // namespace tarven::bench
