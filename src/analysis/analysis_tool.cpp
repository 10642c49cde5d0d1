/*
 * Carries the steps both analysis tools share, from parsed options to written results. CLI11 fills
 * AnalysisToolOptions, and the input files are read as text and handed to the table parsers.
 * checkResultsPlan must run before timedWork, so that a bad --out stops the tool before any run is
 * made. timedWork wraps the tool's own work in an optional progress line and a clock. In this file
 * only writeResults creates the folder; it then calls the tool's writer and names on standard
 * output what was written.
 */
#include "analysis/analysis_tool.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "cli/command_line.h"
#include "model/run_many.h"

namespace tarven {

FigureFormat AnalysisToolOptions::figure() const {
  // Any text other than "svg" or "none" gives png; the --figure check keeps the command line to
  // those three names.
  return figureName == "svg"    ? FigureFormat::svg
         : figureName == "none" ? FigureFormat::none
                                : FigureFormat::png;
}

unsigned AnalysisToolOptions::threadsUsed() const {
  // 0 stands for all cores, so the work is never handed 0 threads.
  return threads == 0 ? defaultThreadCount() : threads;
}

void describeAnalysisTool(CLI::App& app, const std::string& paths) {
  describeTool(app,
               paths +
                   "\nExit status: 0 done, 1 a file could not be read or written, 2 wrong use "
                   "(nothing is written).",
               ToolFamily::analysis);
}

void addAnalysisToolOptions(CLI::App& app, AnalysisToolOptions& options,
                            const std::string& seedHelp) {
  // capture_default_str puts the default seed, 1, into --help.
  app.add_option("--seed", options.seed, seedHelp)->capture_default_str();
  // 0 passes the range check and becomes all cores in threadsUsed; an asked count is capped at
  // 1024.
  app.add_option("--threads", options.threads, "threads (default: all cores)")
      ->check(CLI::Range(0u, 1024u));
  app.add_option("--figure", options.figureName, "format of the figure: png, svg or none")
      ->capture_default_str()
      ->check(CLI::IsMember({"png", "svg", "none"}));
  // Parsing fails when --out is missing, since the results have no default place.
  app.add_option("--out", options.out, "folder for the results (made when missing)")->required();
}

std::string readInputFile(FileSystem& files, const std::string& path) {
  std::string text;
  // An unreadable path is a UsageError with no line or column, while faults inside the text come
  // from the parsers as InputError.
  if (!files.readFile(path, text)) throw UsageError(path + " cannot be read");
  return text;
}

ObservationTable readObservations(FileSystem& files, const std::string& path) {
  return parseObservations(path, readInputFile(files, path));
}

std::vector<ParameterRange> readParameterRanges(FileSystem& files, const std::string& path) {
  return parseParameterRanges(path, readInputFile(files, path));
}

std::string fixedText(double value, int decimals) {
  // NaN is spelled here so the text does not depend on printf, which may write nan or -nan.
  if (std::isnan(value)) return "NaN";
  char text[64];
  // For example, value 3.1 with 2 decimals gives "3.10".
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void checkResultsPlan(const ResultsPlan& plan) {
  checkOutputFolder(plan.folderName, plan.names, plan.inputs);
}

double timedWork(ToolConsole console, const std::string& one, const std::string& many, long total,
                 const std::function<void(ProgressLine* progress)>& work) {
  std::optional<ProgressLine> progress;  // on a terminal only
  // When stderr is not a terminal the work gets nullptr, so it must check the pointer before
  // reporting progress.
  if (console.errIsTerminal) progress.emplace(console.err, one, many, total);
  const auto started = std::chrono::steady_clock::now();
  work(progress ? &*progress : nullptr);
  // Ends the progress line before the elapsed time is taken and returned, not when the optional
  // leaves scope.
  progress.reset();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

int writeResults(ToolConsole console, const std::string& program, FileSystem& files,
                 const ResultsPlan& plan,
                 const std::function<std::string(const OutputFolder& out)>& write) {
  // Throws std::runtime_error when the folder cannot be made; the inputs' identities recorded here
  // stop any write over them.
  const OutputFolder out = createOutputFolder(files, plan.folderName, plan.inputs);
  // An exception from a write passes out of writeResults before anything is announced.
  const std::string figureProblem = write(out);
  console.out << "Written to " << plan.folderName << ":";
  // With names best.csv, fit.gp, fit.dat and fit.png, and a failed figure fit.png, only the first
  // three are listed; the script and data were still written by drawFigure.
  for (const std::string& name : plan.names)
    if (figureProblem.empty() || name != plan.figureImage) console.out << " " << name;
  console.out << std::endl;
  if (figureProblem.empty()) return exitDone;
  console.err << program << ": the figure is not drawn: " << figureProblem << "\n";
  // The tables were written, yet the status is exitRunFailed so scripts notice the missing figure.
  return exitRunFailed;
}

}  // namespace tarven
