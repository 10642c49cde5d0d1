#pragma once
// The program driver: the console dialogue, the run list `run.txt`, and the
// fixed order of work of one run.

#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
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
  // Failure messages, bare text without line end, and the errors of input
  // files whose reading stopped early, each on a line of its own.
  std::ostream& err;
  // Whether the last text on `err` was a failure message, which leaves its
  // line open: the next error line then starts with a line end. Shared by
  // the runs of one program; null when `err` is taken to be at a line start.
  bool* errLineOpen = nullptr;
};

// The whole program: start-up text, start prompt, the runs of the run list,
// restart prompt, until the user answers "0" (or standard input ends).
// Returns the exit status, always 0.
int runProgram(Console console, FileSystem& files, const LocalClock& clock);

// Works through the run list once: every name in `run.txt`, in order.
void runList(Console console, FileSystem& files, const LocalClock& clock);

// What one run leaves: the run input as read, what the model made of it
// (completed parameters, their messages, the season), and the failure
// messages and errors (without line end) the run wrote on the error stream,
// in order.
struct CompletedRun {
  RunInput input;
  SimulatedRun model;
  std::vector<std::string> failures;
};

// One run, as the interactive program does it: read the run input and its
// weather file (reporting each one whose reading stopped before the end of
// what the model needs), run the model, print the completion messages, write
// the output file when asked, print the console summary. Returns what the
// run computed.
CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock);
// The same, for a series of runs that share `weather`, so that a weather file
// whose bytes have not changed since an earlier run is not parsed again.
// Without `outputFiles` no output file is written, whatever the run input asks.
CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock, WeatherCache& weather, bool outputFiles = true);

}  // namespace tarven
