#pragma once
// The reports of one run: the output file and the console summary.

#include <ctime>
#include <ostream>
#include <string>

#include "io/run_input.h"
#include "model/phenology.h"

namespace tarven {

// What the reports read of a finished run.
struct RunResult {
  const std::string& inputFileName;  // the run list word of the run
  const RunInput& input;             // as read
  const Season& season;              // what the model computed
};

// The fixed asctime text of a local time, with its own line end:
// "Wed Oct  7 14:03:09 2009\n".
std::string asctimeText(const std::tm& time);

// The detailed output file of one run: its whole text, and the same written to a stream.
std::string outputFileText(const RunResult& run, const std::tm& now);
void writeOutputFile(std::ostream& file, const RunResult& run, const std::tm& now);

// The console summary of one run.
void printConsoleSummary(std::ostream& console, const RunResult& run, const std::tm& now);

}  // namespace tarven
