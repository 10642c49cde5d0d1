#pragma once
// The program driver: the console dialogue, the run list `run.txt`, and the
// fixed order of work of one run.

#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "io/file_system.h"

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

// One run: read the run input, complete the parameters, simulate the season,
// write the output file when asked, print the console summary.
void doOneRun(const std::string& inputFileName, Console console, FileSystem& files,
              const LocalClock& clock);

}  // namespace tarven
