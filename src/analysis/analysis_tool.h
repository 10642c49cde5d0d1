#pragma once
// The steps that tarven-calibrate and tarven-sensitivity share around their
// own work: the options their command lines end with, the checks of the
// output folder made before anything is run, the progress line of the work,
// and the writing of the results with the line that names them.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis_tables.h"
#include "analysis/gnuplot.h"
#include "analysis/output_folder.h"
#include "cli/progress.h"
#include "cli/tool.h"
#include "io/file_system.h"

namespace tarven {

// The options the analysis tools end their command lines with.
struct AnalysisToolOptions {
  std::uint64_t seed = 1;
  unsigned threads = 0;  // 0: all cores
  std::string figureName = "png";
  std::string out;
  FigureFormat figure() const;
  unsigned threadsUsed() const;  // as asked, all cores for 0
};

// Gives an analysis tool its --help and --version, and its footer: `paths`
// (where the paths it reads are taken from), then its exit statuses.
void describeAnalysisTool(CLI::App& app, const std::string& paths);
// Adds --seed (with its help `seedHelp`), --threads, --figure and --out.
void addAnalysisToolOptions(CLI::App& app, AnalysisToolOptions& options,
                            const std::string& seedHelp);

// The text of an input file; UsageError when it cannot be read.
std::string readInputFile(FileSystem& files, const std::string& path);
// The tables of the files --observations and --parameters name; UsageError
// when one cannot be read, InputError at the place of a fault in it.
ObservationTable readObservations(FileSystem& files, const std::string& path);
std::vector<ParameterRange> readParameterRanges(FileSystem& files, const std::string& path);

// A number with `decimals` decimals ("3.10"), or "NaN".
std::string fixedText(double value, int decimals);

// Where a tool's results go: the folder --out names, every file to be
// written there, and the inputs none of them may replace.
struct ResultsPlan {
  std::string folderName;
  std::vector<std::string> names;
  std::vector<std::string> inputs;
  std::string figureImage;  // the figure among `names`; empty when none is drawn
};

// UsageError when the results cannot be written as planned
// (checkOutputFolder): before any work is done.
void checkResultsPlan(const ResultsPlan& plan);

// Does `work`, with a progress line of `total` ONE or MANY ("run", "runs")
// on console.err when it is a terminal (null otherwise); the seconds it took.
double timedWork(ToolConsole console, const std::string& one, const std::string& many, long total,
                 const std::function<void(ProgressLine* progress)>& work);

// Makes the folder and writes the results with `write`, which returns what
// went wrong with the figure (empty when it was drawn or none was asked
// for), then says "Written to DIR: NAMES" on console.out, leaving out a
// figure that was not drawn, and why it was not on console.err. Returns the
// exit status: 0, or 1 when the figure was not drawn.
int writeResults(ToolConsole console, const std::string& program, FileSystem& files,
                 const ResultsPlan& plan,
                 const std::function<std::string(const OutputFolder& out)>& write);

}  // namespace tarven
