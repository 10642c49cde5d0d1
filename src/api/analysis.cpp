// Calibration and sensitivity analysis for the programming interfaces, on
// the tools' own code: the run inputs held in memory are handed to it under
// their names, every other file (weather files, run inputs named by path)
// is read from disk.

#include <map>

#include "api/api.h"
#include "calibrate/analysis_tables.h"
#include "calibrate/calibration.h"
#include "calibrate/calibration_report.h"
#include "calibrate/input_error.h"
#include "calibrate/tool_support.h"
#include "io/file_system.h"
#include "sensitivity/sensitivity.h"
#include "sensitivity/sensitivity_report.h"

namespace tarven::api {

namespace {

struct AnalysisFiles : DiskFileSystem {
  std::map<std::string, std::string> given;
  explicit AnalysisFiles(const std::map<std::string, RunInput>& runInputs) {
    for (const auto& [name, input] : runInputs) given[name] = formatRunInput(input);
  }
  FileRead readFile(const std::string& path, std::string& contents) override {
    const auto found = given.find(path);
    if (found == given.end()) return DiskFileSystem::readFile(path, contents);
    contents = found->second;
    return FileRead{true, false};
  }
};

// The tools' faults as the interfaces' faults.
template <typename Work>
auto translated(Work&& work) {
  try {
    return work();
  } catch (const InputError& e) {
    throw InputFault({e.what()});
  } catch (const RunFailure& e) {
    throw InputFault({e.what()});
  } catch (const UsageError& e) {
    throw UsageFault(e.what());
  }
}

}  // namespace

bool hasAnalysis() { return true; }

CalibrationTables calibrate(const CalibrationRequest& request) {
  CalibrationOptions options;
  if (request.method == "crs2")
    options.method = CalibrationMethod::crs2;
  else if (request.method != "sbplx")
    throw UsageFault("method must be 'sbplx' or 'crs2', not '" + request.method + "'");
  options.starts = request.starts;
  options.maxEvaluations = request.maxEvaluations;
  options.seed = request.seed;
  options.threads = request.threads;
  return translated([&] {
    AnalysisFiles files(request.runInputs);
    const ObservationTable table =
        parseObservations(request.observations.name, request.observations.text);
    std::vector<ParameterRange> ranges =
        parseParameterRanges(request.parameters.name, request.parameters.text);
    const CalibrationProblem problem = loadCalibrationProblem(
        files, table, std::move(ranges), stageWeights(request.stages, request.weights));
    const CalibrationResult result = tarven::calibrate(problem, options);
    CalibrationTables tables;
    tables.best = bestCsv(problem, result);
    tables.summary = summaryCsv(problem, result);
    tables.residuals = residualsCsv(problem, result.after);
    tables.trace = traceCsv(problem, result);
    tables.rmseBefore = result.before.rmse;
    tables.rmseAfter = result.after.rmse;
    for (std::size_t s = 0; s < problem.siteYears.size(); ++s)
      tables.runInputs.emplace_back(problem.siteYears[s].runInputFile,
                                    fittedRunInput(problem, static_cast<int>(s), result.best));
    return tables;
  });
}

SensitivityTables sensitivity(const SensitivityRequest& request) {
  SensitivityMethod method = SensitivityMethod::sobol;
  if (request.method == "morris")
    method = SensitivityMethod::morris;
  else if (request.method != "sobol")
    throw UsageFault("method must be 'sobol' or 'morris', not '" + request.method + "'");
  return translated([&] {
    AnalysisFiles files(request.runInputs);
    std::vector<ParameterRange> ranges =
        parseParameterRanges(request.parameters.name, request.parameters.text);
    const SensitivityProblem problem = loadSensitivityProblem(
        files, request.base, std::move(ranges), parseOutputs(request.outputs));
    const SensitivityResult result =
        analyseSensitivity(problem, method, request.n, request.seed,
                           request.threads == 0 ? defaultThreads() : request.threads);
    return SensitivityTables{indicesCsv(problem, result), outputsCsv(problem, result)};
  });
}

}  // namespace tarven::api
