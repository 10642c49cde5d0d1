/*
 * Runs simulateRun over many tasks on a thread pool. forEachOnThreads hands out item indices from
 * a shared atomic counter and rethrows the first exception after all threads end. One runMany
 * fills a preallocated vector by index; the other passes each result to a callback.
 */
#include "model/run_many.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace tarven {

unsigned defaultThreadCount() {
  const unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency gives 0 when it cannot tell.
  return n == 0 ? 1 : n;
}

void forEachOnThreads(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  if (threads == 0) threads = defaultThreadCount();
  if (threads > count) threads = static_cast<unsigned>(count);
  if (threads == 1) {
    for (std::size_t i = 0; i < count; ++i) work(i);
    return;
  }
  // Each fetch_add hands one index to exactly one thread; indices past count end that worker.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr firstFailure;
  std::mutex failureLock;
  const auto worker = [&] {
    // Once a failure is recorded, no new item is taken, though items already taken still finish.
    while (!failed.load(std::memory_order_relaxed)) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureLock);
        // Only the first exception is kept; later ones are dropped.
        if (!firstFailure) firstFailure = std::current_exception();
        failed.store(true, std::memory_order_relaxed);
      }
    }
  };
  std::vector<std::jthread> pool;
  // The calling thread is one of the threads, so threads - 1 are started.
  pool.reserve(threads - 1);
  try {
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  } catch (...) {
    // no thread to be had: the threads started, and this one, do the work
  }
  worker();
  // Destroying the jthreads joins them, so firstFailure is read only after every worker has ended.
  pool.clear();  // joins
  if (firstFailure) std::rethrow_exception(firstFailure);
}

std::vector<SimulatedRun> runMany(std::span<const RunTask> tasks, unsigned threads) {
  std::vector<SimulatedRun> runs(tasks.size());
  forEachOnThreads(tasks.size(), threads, [&](std::size_t i) {
    // Each index writes only its own slot, so no lock is needed.
    runs[i] = simulateRun(*tasks[i].input, *tasks[i].weather);
  });
  return runs;
}

void runMany(std::span<const RunTask> tasks, unsigned threads,
             const std::function<void(std::size_t, SimulatedRun&&)>& onResult) {
  forEachOnThreads(tasks.size(), threads, [&](std::size_t i) {
    onResult(i, simulateRun(*tasks[i].input, *tasks[i].weather));
  });
}

}  // namespace tarven
