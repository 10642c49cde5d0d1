// Calibration and sensitivity analysis for the programming interfaces, on
// the tools' own code: the run inputs held in memory are handed over by
// name, with no file between; whatever is not handed over (weather files,
// run inputs named by path) is read from disk.

#include "analysis/analysis_tables.h"
#include "analysis/input_error.h"
#include "analysis/site_files.h"
#include "api/api.h"
#include "calibrate/calibration.h"
#include "calibrate/calibration_report.h"
#include "cli/tool.h"
#include "io/file_system.h"
#include "sensitivity/sensitivity.h"
#include "sensitivity/sensitivity_report.h"

namespace tarven::api {

namespace {

// The site-years of an analysis: the run inputs given, then the files.
struct Sites {
  // The members are initialized in declaration order, so disk and given exist before source
  // captures references to them.
  DiskFileSystem disk;
  GivenSiteYears given;
  SiteYearSource source;
  explicit Sites(const std::map<std::string, RunInput>& runInputs)
      : given{runInputs, {}}, source(givenSiteYears(given, siteYearFiles(disk))) {}
  // A copy would keep lambdas pointing at the original's disk and given.
  Sites(const Sites&) = delete;
  Sites& operator=(const Sites&) = delete;
};

// The tools' faults as the interfaces' faults.
template <typename Work>
auto translated(Work&& work) {
  // UsageError is caught first, so it becomes a UsageFault even if it is also a ToolFault; other
  // exceptions pass through unchanged.
  try {
    return work();
  } catch (const UsageError& e) {
    throw UsageFault(e.what());
  } catch (const ToolFault& e) {  // InputError, RunFailure
    throw InputFault({e.what()});
  }
}

}  // namespace

// Analysis is built into this library, so the interface can offer calibrate and sensitivity.
bool hasAnalysis() { return true; }

CalibrationTables calibrate(const CalibrationRequest& request) {
  CalibrationOptions options;
  // Only crs2 changes the method; sbplx keeps the method CalibrationOptions starts with, and any
  // other name is refused.
  if (request.method == "crs2")
    options.method = CalibrationMethod::crs2;
  else if (request.method != "sbplx")
    throw UsageFault("method must be 'sbplx' or 'crs2', not '" + request.method + "'");
  options.starts = request.starts;
  options.maxEvaluations = request.maxEvaluations;
  options.seed = request.seed;
  options.threads = request.threads;
  // A bad method name was already thrown as a UsageFault above, outside translated.
  return translated([&] {
    // Sites lives inside the lambda, so the references held by its source stay valid until
    // calibrate returns.
    const Sites sites(request.runInputs);
    const ObservationTable table =
        parseObservations(request.observations.name, request.observations.text);
    std::vector<ParameterRange> ranges =
        parseParameterRanges(request.parameters.name, request.parameters.text);
    const CalibrationProblem problem = calibrationProblem(
        table, std::move(ranges), stageWeights(request.stages, request.weights), sites.source);
    const CalibrationResult result = tarven::calibrate(problem, options);
    CalibrationTables tables;
    tables.best = bestCsv(problem, result);
    tables.summary = summaryCsv(problem, result);
    tables.residuals = residualsCsv(problem, result.after);
    tables.trace = traceCsv(problem, result);
    tables.rmseBefore = result.before.rmse;
    tables.rmseAfter = result.after.rmse;
    // Each site-year gets its fitted run input, keyed by the run input name the observation table
    // gave it.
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
    const Sites sites(request.runInputs);
    std::vector<ParameterRange> ranges =
        parseParameterRanges(request.parameters.name, request.parameters.text);
    const SensitivityProblem problem = sensitivityProblem(
        request.base, std::move(ranges), parseOutputs(request.outputs), sites.source);
    const SensitivityResult result =
        analyseSensitivity(problem, method, request.n, request.seed,
                           request.threads == 0 ? defaultThreads() : request.threads);
    return SensitivityTables{indicesCsv(problem, result), outputsCsv(problem, result)};
  });
}

}  // namespace tarven::api
