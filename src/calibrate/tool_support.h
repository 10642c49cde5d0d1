#pragma once
// What tarven-calibrate and tarven-sensitivity share on the command line:
// CLI11 with --help and --version, the exit statuses, the lists of the
// options, and the checks of the output folder made before anything is
// written.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calibrate/calibration.h"
#include "calibrate/gnuplot.h"
#include "io/file_system.h"

namespace tarven {

// Where a tool talks: results on `out`, messages on `err`, and a progress
// line on `err` when it is a terminal.
struct ToolConsole {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
};

// Wrong use that is not tied to a place in a file: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The version of the programs, for --version.
const char* toolVersion();
void addVersionFlag(CLI::App& app);

// Parses the command line and runs `work`, turning what goes wrong into a
// message on console.err and an exit status: --help and --version 0; an
// unknown option, a missing or bad value, a UsageError or an InputError 2;
// a RunFailure or another error 1. `work` returns the status when it ends.
int runTool(CLI::App& app, int argc, const char* const* argv, ToolConsole console,
            const std::function<int()>& work);

// The items of a comma-separated list, without blanks; none for "".
std::vector<std::string> splitList(std::string_view list);
// A finite real number written as the whole text.
std::optional<double> parseNumber(std::string_view text);

// The text of an input file; UsageError when it cannot be read.
std::string readInputFile(FileSystem& files, const std::string& path);

// UsageError when `folder` exists and is not a folder, when one of the
// files to be written there is a folder, or would replace one of `inputs`.
void checkOutputFolder(const std::filesystem::path& folder, const std::vector<std::string>& names,
                       const std::vector<std::string>& inputs);
// Makes the folder (and its parents) when missing, std::runtime_error when
// it cannot; the folder to write the results in, keeping every one of
// `inputs` that is a file.
OutputFolder createOutputFolder(FileSystem& files, const std::filesystem::path& folder,
                                const std::vector<std::string>& inputs);

// The weight of each stage from the lists of --stages (r1,r7: only these
// count, with weight 1; empty: every stage) and --weights (r1=2,r7=1);
// UsageError for an unknown stage or a weight that is not positive.
StageWeights stageWeights(std::string_view stages, std::string_view weights);

// --figure png|svg|none, and the format it names.
void addFigureOption(CLI::App& app, std::string& format);
FigureFormat figureFormat(const std::string& name);

// The threads used when none are asked for: all cores.
unsigned defaultToolThreads();

}  // namespace tarven
