#pragma once
// What a sensitivity analysis leaves in its output folder: indices.csv
// (Sobol: parameter,output,S1,S1_conf,ST,ST_conf; Morris:
// parameter,output,mu_star,sigma), outputs.csv (per output: the runs, how
// many did not reach the stage, and the spread of the output over those that
// did) and a bar chart of the indices with its gnuplot script and data.

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/gnuplot.h"
#include "sensitivity/morris.h"
#include "sensitivity/sensitivity.h"
#include "sensitivity/sobol.h"

namespace tarven {

enum class SensitivityMethod { sobol, morris };

// The spread of one output over the runs that reached it.
struct OutputSummary {
  long runs = 0;
  long notReached = 0;
  double mean = 0, sd = 0, min = 0, max = 0;  // NaN when no run reached it
};

struct SensitivityResult {
  SensitivityMethod method = SensitivityMethod::sobol;
  int n = 0;                                       // base rows (Sobol) or trajectories (Morris)
  std::vector<SobolEstimate> sobol;                // per output, Sobol
  std::vector<std::vector<MorrisIndices>> morris;  // per output, Morris
  std::vector<OutputSummary> summaries;            // per output
};

// Runs the design of the method and estimates the indices of every output.
SensitivityResult analyseSensitivity(
    const SensitivityProblem& problem, SensitivityMethod method, int n, std::uint64_t seed,
    unsigned threads, const std::function<void(long done, long total)>& progress = {});

std::string indicesCsv(const SensitivityProblem& problem, const SensitivityResult& result);
std::string outputsCsv(const SensitivityProblem& problem, const SensitivityResult& result);

// The stem of the names of the figure's files.
inline constexpr const char* sensitivityFigure = "indices";

// Every file writeSensitivity writes, by name in the output folder.
std::vector<std::string> sensitivityOutputNames(FigureFormat figure);

// Writes every file into the folder (which must exist), never over an input; std::runtime_error
// when a file cannot be written. Returns what went wrong with the figure
// (empty when it was drawn or not asked for).
std::string writeSensitivity(const OutputFolder& out, const SensitivityProblem& problem,
                             const SensitivityResult& result, FigureFormat figure);

}  // namespace tarven
