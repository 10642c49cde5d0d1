// Writing output files to disk as the program does: 200 reports into a
// folder where they do not exist yet (a fresh run), then over the files that
// run left once they are on disk (a rerun), in turns, so that the load of
// the machine hits both alike. For comparison, the same rerun with each file
// truncated to zero length first and rewritten, which file systems such as
// ext4 make wait at the close until the data is on disk.
//
// The folder is made in the working directory, so run the benchmark where
// the program's output files go. Counters: files per second of each way,
// and rerun_over_fresh, the rerun's speed over the fresh run's: 1 or more
// when a rerun is no slower than a fresh run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "inputs.h"
#include "run/run.h"

namespace tarven::bench {
namespace {

namespace fs = std::filesystem;

constexpr int filesPerRun = 200;

std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 109, t.tm_mon = 9, t.tm_mday = 7, t.tm_hour = 14, t.tm_min = 3, t.tm_sec = 9;
  t.tm_wday = 3;
  return t;
}

// The output file of the example run with a planting date.
std::string exampleReport() {
  MemoryFileSystem files = exampleFiles();
  std::istringstream in;
  std::ostringstream out, err;
  doRun("ny_planting.txt", {in, out, err}, files, fixedTime);
  return files.files.at("ny_planting.out");
}

enum class Way { inPlace, truncating };

// Seconds to write the report into every file of `folder`; false in `ok`
// when a file could not be written.
double writeFiles(const fs::path& folder, const std::string& report, Way way, bool& ok) {
  DiskFileSystem files;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < filesPerRun; ++i) {
    const std::string name = (folder / ("run" + std::to_string(i) + ".out")).string();
    if (way == Way::inPlace) {
      ok = files.writeFile(name, report, {}).ok() && ok;
    } else {
      std::ofstream file(name, std::ios::binary | std::ios::trunc);
      file << report;
      file.close();
      ok = !file.fail() && ok;
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Puts the files written on disk, as they are when a run list is run again
// some time later (not timed).
void settle(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  ::syncfs(descriptor);
  ::close(descriptor);
}

void OutputFilesFreshAndRerun(benchmark::State& state) {
  const std::string report = exampleReport();
  const fs::path folder = fs::current_path() / "tarven-bench-output-files";
  double fresh = 0, rerun = 0, truncating = 0;
  bool ok = true;
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const double freshRun = writeFiles(folder, report, Way::inPlace, ok);
    settle(folder);
    const double rerunRun = writeFiles(folder, report, Way::inPlace, ok);
    settle(folder);
    const double truncatingRun = writeFiles(folder, report, Way::truncating, ok);
    state.SetIterationTime(freshRun + rerunRun + truncatingRun);
    fresh += freshRun;
    rerun += rerunRun;
    truncating += truncatingRun;
  }
  fs::remove_all(folder);
  if (!ok) state.SkipWithError("an output file could not be written");
  const double files = static_cast<double>(state.iterations()) * filesPerRun;
  state.counters["fresh_files_per_s"] = files / fresh;
  state.counters["rerun_files_per_s"] = files / rerun;
  state.counters["truncating_rerun_files_per_s"] = files / truncating;
  state.counters["rerun_over_fresh"] = fresh / rerun;
}
BENCHMARK(OutputFilesFreshAndRerun)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarven::bench
