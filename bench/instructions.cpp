// A fixed amount of work for counting instructions with callgrind, which are
// repeatable on a busy machine where times are not:
//
//   valgrind --tool=callgrind build-bench/bench/tarven_instructions model 100
//
// `model` runs the model alone on the three runs of examples/ (read and
// parsed once); `reports` adds the output file and the console summary of
// each run, written into memory; `whole` reads the files too, as a run of
// the program does (parsing a weather file again only when its bytes changed). The count per run is
// the total over the runs minus a count with 0 runs, divided by the number of runs.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "inputs.h"
#include "report/report.h"
#include "run/run.h"

int main(int argc, char** argv) {
  using namespace tarven;
  const std::string what = argc > 1 ? argv[1] : "model";
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 100;
  if (what != "model" && what != "reports" && what != "whole") {
    std::fprintf(stderr, "usage: tarven_instructions model|reports|whole [ROUNDS]\n");
    return 2;
  }
  MemoryFileSystem files = bench::exampleFiles();
  struct Run {
    std::string name;
    RunInput input;
    WeatherReading weather;
  };
  std::vector<Run> runs;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"}) {
    Run run{name, loadRunInput(files, name).input, {}};
    run.weather = loadWeather(files, run.input.weatherFile);
    runs.push_back(std::move(run));
  }
  std::istringstream in;
  std::ostringstream out, err, file;
  std::tm now{};
  WeatherCache weatherFiles;  // as a run list shares it between its runs
  double checksum = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const Run& run : runs) {
      if (what == "whole") {
        out.str("");
        doRun(
            run.name, {in, out, err}, files, [&] { return now; }, weatherFiles);
        continue;
      }
      const SimulatedRun simulated = simulateRun(run.input, run.weather.weather);
      checksum += simulated.season.vStageSeries[200];
      if (what == "reports") {
        out.str("");
        file.str("");
        writeOutputFile(file, run.name, run.input, simulated.season, now);
        printConsoleSummary(out, run.name, run.input, simulated.season, now);
      }
    }
  }
  std::printf("%d runs, checksum %.17g\n", rounds * 3, checksum);
  return 0;
}
