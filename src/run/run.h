#pragma once
// One run of the program from its files: read the run input and its weather
// file, run the model, write the output file when asked, print the console
// summary, and say on the error stream what went wrong with a file. The
// interactive program and the batch tool both make their runs here.

#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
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
  // The program's name, which starts the lines that say why a file was not
  // written or not read whole.
  std::string_view program = "tarven";
};

// Writes a line of its own on the error stream, after a line end when a
// failure message left the line open.
void writeErrorLine(Console console, std::string_view text);

// A failure message on the error stream: bare text, no line end; the line
// stays open.
void writeFailure(Console console, std::string_view message);

// A file that no output file of a run may replace, and what it is to the
// work at hand ("the run list"), for the line that says why an output file
// was refused. A run keeps its own run input file and weather file as well.
struct KeptFile {
  FileIdentity identity;
  std::string what;
};

// What one run from files leaves: the run input as read, what the model made
// of it (completed parameters, their messages, the season), and the failure
// messages and errors (without line end) the run wrote on the error stream,
// in order.
struct RunOutcome {
  RunInput input;
  SimulatedRun model;
  std::vector<std::string> failures;
};

// One run, as the interactive program does it: read the run input and its
// weather file (reporting each one whose reading stopped before the end of
// what the model needs, or at the read limit), run the model, print the
// completion messages, write the output file when asked, print the console
// summary. Returns what the run computed.
//
// An output file that is the same file as one in `kept`, as the run input
// file or as the weather file of the run is not written: "Output File could
// not open!", then a line that says which input it is. So is an output file
// whose write fails (a full disk, a quota, the file size limit), which is
// left empty: the message, then a line with the reason. Each such line,
// without the program's name, is one of the run's failures; so is a line
// about an input read only up to the read limit.
RunOutcome doRun(const std::string& inputFileName, Console console, FileSystem& files,
                 const LocalClock& clock);
// The same, for a series of runs that share `weather`, so that a weather file
// whose bytes have not changed since an earlier run is not parsed again.
// Without `outputFiles` no output file is written, whatever the run input asks.
RunOutcome doRun(const std::string& inputFileName, Console console, FileSystem& files,
                 const LocalClock& clock, WeatherCache& weather, bool outputFiles = true,
                 std::span<const KeptFile> kept = {});

}  // namespace tarven
