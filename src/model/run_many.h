#pragma once
// Many runs of the model at once, on a pool of threads: each run is
// simulateRun on its own run input and weather, so the results are those of
// one run at a time, in the order of the runs, whatever the number of
// threads.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"

namespace tarven {

// One run of many: the run input and the parsed weather it runs on. Both are
// borrowed and must stay unchanged until the runs are done; many runs may
// share one weather.
struct RunTask {
  const RunInput* input;
  const Weather* weather;
};

// The threads a pool uses when asked for 0: the machine's hardware threads
// (1 when it cannot tell).
unsigned defaultThreadCount();

// Calls work(i) once for every i from 0 to count - 1, on `threads` threads
// (0 = defaultThreadCount(); never more threads than items; the calling
// thread alone when one is enough). Items are handed out one at a time, so
// uneven items keep every thread busy. When work throws, no more items are
// handed out, and the first exception is rethrown once every thread has ended.
void forEachOnThreads(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t)>& work);

// simulateRun of every task, results in the order of the tasks.
std::vector<SimulatedRun> runMany(std::span<const RunTask> tasks, unsigned threads = 0);

// The same, handing each result to onResult(index, run) on the thread that
// made it instead of keeping it, so that memory does not grow with the number
// of runs. onResult runs on several threads at once.
void runMany(std::span<const RunTask> tasks, unsigned threads,
             const std::function<void(std::size_t, SimulatedRun&&)>& onResult);

}  // namespace tarven
