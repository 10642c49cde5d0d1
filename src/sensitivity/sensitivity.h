#pragma once
// Sensitivity of the stage dates of one run input to run input fields: runs
// of the model at the points of a design (Saltelli's for Sobol indices,
// Morris's trajectories), each point's fields set within their ranges, and
// the outputs of each run: stage days of year and the V-stage at R7. A stage
// that a run does not reach gives no output for that run (NaN), never a
// date that would be averaged in.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_tables.h"
#include "analysis/site_files.h"
#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"

namespace tarven {

// One output of a run: a stage's day of year, or the V-stage on the day of R7.
struct SensitivityOutput {
  std::string name;  // a stage name of stageFields, or "vstage_r7"
  int stage = -1;    // index in stageFields; -1 for the V-stage at R7
};

// The outputs of a comma-separated list; UsageError for an unknown name.
std::vector<SensitivityOutput> parseOutputs(std::string_view list);
inline constexpr const char* defaultOutputs = "r1,r5,r7,vstage_r7";

struct SensitivityProblem {
  std::string runInputFile;
  RunInput base;    // fields not varied keep these values
  Weather weather;  // parsed once
  std::vector<ParameterRange> parameters;
  std::vector<SensitivityOutput> outputs;
};

// The problem of the base run input named `runInputFile`, with it and its
// weather taken from `sites` once; RunFailure when one is not there whole.
SensitivityProblem sensitivityProblem(const std::string& runInputFile,
                                      std::vector<ParameterRange> parameters,
                                      std::vector<SensitivityOutput> outputs,
                                      const SiteYearSource& sites);
// The same with the run input and its weather file read through `files`.
SensitivityProblem loadSensitivityProblem(FileSystem& files, const std::string& runInputFile,
                                          std::vector<ParameterRange> parameters,
                                          std::vector<SensitivityOutput> outputs);

// The run input at a point of the unit cube (one coordinate per parameter,
// 0 the lower bound and 1 the upper).
RunInput runInputAt(const SensitivityProblem& problem, std::span<const double> unit);

// Runs the model at `points` points (k coordinates each, one after the
// other) on up to `threads` threads; the outputs of run r are at
// r * outputs.size() + o, NaN where the run does not reach the stage.
// progress(done) is called now and then, never on two threads at once.
std::vector<double> runDesign(const SensitivityProblem& problem, std::span<const double> points,
                              unsigned threads, const std::function<void(long)>& progress = {});

}  // namespace tarven
