/*
 * Sets up a sensitivity problem from a base run input and runs the model over a design.
 * parseOutputs turns the output list into stage indices, and sensitivityProblem reads the base run
 * input and its weather once. runInputAt maps each design point from the unit cube onto the
 * parameter ranges. runDesign runs every point on threads and collects one value per output, left
 * NaN where the stage is not reached.
 */
#include "sensitivity/sensitivity.h"

#include <atomic>
#include <limits>
#include <mutex>

#include "analysis/input_error.h"
#include "calibrate/fields.h"
#include "cli/command_line.h"
#include "model/phenology.h"
#include "model/run_many.h"

namespace tarven {

namespace {

// Index of the R7 stage, looked up once. The V-stage output counts only for runs whose R7 is
// reached.
const int r7Stage = *stageIndex("r7");

}  // namespace

std::vector<SensitivityOutput> parseOutputs(std::string_view list) {
  std::vector<SensitivityOutput> outputs;
  for (const std::string& name : splitList(list)) {
    SensitivityOutput output{name, -1};
    if (name != "vstage_r7") {
      const auto stage = stageIndex(name);
      if (!stage)
        throw UsageError("--outputs: unknown output '" + name + "' (the outputs are " +
                         stageNameList() + " and vstage_r7)");
      // The output takes the name stageFields gives the stage, so the duplicate test below
      // compares those names, not the text as written.
      output = {stageFields[*stage].name, *stage};
    }
    for (const SensitivityOutput& earlier : outputs)
      if (earlier.name == output.name) throw UsageError("--outputs: " + name + " stands twice");
    outputs.push_back(output);
  }
  if (outputs.empty()) throw UsageError("--outputs: no output named");
  return outputs;
}

SensitivityProblem loadSensitivityProblem(FileSystem& files, const std::string& runInputFile,
                                          std::vector<ParameterRange> parameters,
                                          std::vector<SensitivityOutput> outputs) {
  return sensitivityProblem(runInputFile, std::move(parameters), std::move(outputs),
                            siteYearFiles(files));
}

SensitivityProblem sensitivityProblem(const std::string& runInputFile,
                                      std::vector<ParameterRange> parameters,
                                      std::vector<SensitivityOutput> outputs,
                                      const SiteYearSource& sites) {
  SensitivityProblem problem;
  problem.runInputFile = runInputFile;
  problem.base = sites.runInput(runInputFile, runInputFile + ": error: cannot be read");
  problem.weather = sites.weather(problem.base.weatherFile, runInputFile);
  problem.parameters = std::move(parameters);
  problem.outputs = std::move(outputs);
  return problem;
}

RunInput runInputAt(const SensitivityProblem& problem, std::span<const double> unit) {
  RunInput input = problem.base;
  for (std::size_t p = 0; p < problem.parameters.size(); ++p) {
    const ParameterRange& range = problem.parameters[p];
    // The value is linear from lower to upper: a range of 10 to 20 at coordinate 0.25 gives 12.5.
    // Coordinate p goes to parameters[p], so the design's coordinates follow the order of the
    // parameter list.
    setRunInputField(input, range.field, range.lower + unit[p] * (range.upper - range.lower));
  }
  return input;
}

std::vector<double> runDesign(const SensitivityProblem& problem, std::span<const double> points,
                              unsigned threads, const std::function<void(long)>& progress) {
  const std::size_t k = problem.parameters.size();
  const std::size_t runs = points.size() / k;
  const std::size_t width = problem.outputs.size();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The outputs start as NaN, so an output stays NaN when its run does not reach the stage. Each
  // run writes only its own row of width values, so the threads need no lock here.
  std::vector<double> outputs(runs * width, nan);
  std::atomic<long> done{0};
  std::mutex progressLock;
  forEachOnThreads(runs, threads, [&](std::size_t r) {
    const RunInput input = runInputAt(problem, points.subspan(r * k, k));
    const SimulatedRun run = simulateRun(input, problem.weather);
    const auto status = stageStatusTexts(input, run);
    const StageDate& r7 = run.season.calendar.r7;
    for (std::size_t o = 0; o < width; ++o) {
      const int stage = problem.outputs[o].stage;
      double& value = outputs[r * width + o];
      if (stage >= 0) {
        if (status[stage] == "reached") value = (run.season.calendar.*stageFields[stage].date).doy;
      } else if (status[r7Stage] == "reached" && r7.doy >= 1 && r7.doy <= seasonRecords) {
        value = run.season.vStageSeries[r7.doy];
      }
    }
    // The count is taken before the lock, so progress can receive counts out of order.
    const long now = done.fetch_add(1) + 1;
    if (progress) {
      const std::lock_guard<std::mutex> lock(progressLock);
      progress(now);
    }
  });
  return outputs;
}

}  // namespace tarven
