#pragma once
// The program driver: the console dialogue, the run list `run.txt`, and the
// fixed order of work of one run.

#include <cstddef>
#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_system.h"
#include "io/run_input.h"
#include "model/parameters.h"
#include "model/phenology.h"

namespace tarven {

// The local date and time of the moment, for the reports' date lines.
using LocalClock = std::function<std::tm()>;

// The local clock of the machine.
std::tm localTimeNow();

// The console streams of the program.
struct Console {
  std::istream& in;
  std::ostream& out;  // flushed at every line end
  std::ostream& err;  // failure messages, bare text without line end
};

// The whole program: start-up text, start prompt, the runs of the run list,
// restart prompt, until the user answers "0" (or standard input ends).
// Returns the exit status, always 0.
int runProgram(Console console, FileSystem& files, const LocalClock& clock);

// Works through the run list once: every name in `run.txt`, in order.
void runList(Console console, FileSystem& files, const LocalClock& clock);

// One name of a run list and where it stands in the list's text.
struct RunListEntry {
  std::string name;
  std::size_t offset = 0;
};

// The names of a run list's text, in order, with where each stands (any white
// space separates them), for tools that point at a name in the list.
std::vector<RunListEntry> parseRunList(std::string_view text);

// What one run leaves: the run input as read, completed and dated by the
// model, the derived parameters, the season's stage dates and daily series,
// and the failure messages it wrote on the error stream, in order.
struct CompletedRun {
  RunInput input;
  ModelParameters params;
  Season season;
  std::vector<std::string> failures;
};

// One run, as the interactive program does it: read the run input, complete
// the parameters, simulate the season, write the output file when asked,
// print the console summary. Returns what the run computed.
CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock);

// One run of the run list (doRun, its result dropped).
void doOneRun(const std::string& inputFileName, Console console, FileSystem& files,
              const LocalClock& clock);

}  // namespace tarven
