#pragma once
// The reports of one run: the output file and the console summary.

#include <ctime>
#include <ostream>
#include <string>

#include "io/run_input.h"
#include "model/phenology.h"

namespace tarven {

// The fixed asctime text of a local time, with its own line end:
// "Wed Oct  7 14:03:09 2009\n".
std::string asctimeText(const std::tm& time);

// The reports of one run read the run list word of the run
// (`inputFileName`), its run input as read, and what the model computed.

// The detailed output file of one run: its whole text, and the same written to a stream.
std::string outputFileText(const std::string& inputFileName, const RunInput& input,
                           const Season& season, const std::tm& now);
void writeOutputFile(std::ostream& file, const std::string& inputFileName, const RunInput& input,
                     const Season& season, const std::tm& now);

// The console summary of one run.
void printConsoleSummary(std::ostream& console, const std::string& inputFileName,
                         const RunInput& input, const Season& season, const std::tm& now);

}  // namespace tarven
