#include "calibrate/calibrate_tool.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "calibrate/analysis_tables.h"
#include "calibrate/calibration.h"
#include "calibrate/calibration_report.h"
#include "calibrate/fields.h"
#include "calibrate/input_error.h"
#include "calibrate/tool_support.h"
#include "cli/progress.h"
#include "report/format.h"

namespace tarven {

namespace {

constexpr const char* program = "tarven-calibrate";

struct Settings {
  std::string observations, parameters, stages, weights, out;
  std::string method = "sbplx";
  std::string figureName = "png";
  CalibrationOptions options;
  FigureFormat figure = FigureFormat::png;
};

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

int run(const Settings& settings, ToolConsole console, FileSystem& files) {
  const ObservationTable observations =
      parseObservations(settings.observations, readInputFile(files, settings.observations));
  std::vector<ParameterRange> parameters =
      parseParameterRanges(settings.parameters, readInputFile(files, settings.parameters));
  const StageWeights weights = stageWeights(settings.stages, settings.weights);
  const CalibrationProblem problem =
      loadCalibrationProblem(files, observations, std::move(parameters), weights);

  std::vector<std::string> inputs = {settings.observations, settings.parameters};
  for (const SiteYear& site : problem.siteYears) {
    inputs.push_back(site.runInputFile);
    inputs.push_back(site.input.weatherFile);
  }
  const std::filesystem::path folder(settings.out);
  checkOutputFolder(folder, calibrationOutputNames(problem, settings.figure), inputs);

  const CalibrationOptions& options = settings.options;
  const long budget = options.maxEvaluations > 0
                          ? options.maxEvaluations
                          : defaultEvaluations(options, problem.parameters.size());
  const unsigned threads = options.threads == 0 ? defaultToolThreads() : options.threads;
  console.out << program << ": " << problem.parameters.size() << " field"
              << (problem.parameters.size() == 1 ? "" : "s") << ", " << problem.observations.size()
              << " observations at " << problem.siteYears.size() << " site-year"
              << (problem.siteYears.size() == 1 ? "" : "s") << "; " << methodName(options.method);
  if (options.method == CalibrationMethod::sbplx) {
    const int starts = startsUsed(options, budget);
    console.out << " from " << starts << " start" << (starts == 1 ? "" : "s");
  }
  console.out << ", at most " << budget << " evaluations, " << threads << " thread"
              << (threads == 1 ? "" : "s") << std::endl;

  std::optional<ProgressLine> progress;  // on a terminal only
  if (console.errIsTerminal) progress.emplace(console.err, "evaluation", "evaluations", budget);
  const auto started = std::chrono::steady_clock::now();
  CalibrationOptions used = options;
  used.threads = threads;
  const CalibrationResult result = calibrate(problem, used, [&](long done, long, double best) {
    if (progress) progress->update(done, "best RMSE " + fixed(best, 2) + " days");
  });
  progress.reset();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  console.out << "RMSE before: " << fixed(result.before.rmse, 2) << " days\n";
  console.out << "RMSE after:  " << fixed(result.after.rmse, 2) << " days (" << result.trace.size()
              << " evaluations in " << fixed(seconds, 1) << " s; best from start "
              << result.bestStart << ")\n";
  for (std::size_t p = 0; p < problem.parameters.size(); ++p)
    console.out << "  " << problem.parameters[p].name << " = "
                << formatFieldValue(problem.parameters[p].field, result.best[p]) << "\n";
  for (std::size_t i = 0; i < problem.observations.size(); ++i) {
    const Residual& r = result.after.residuals[i];
    if (!r.flagged()) continue;
    const ObservedStage& observed = problem.observations[i];
    console.err << settings.observations << ":" << observed.line
                << ": warning: " << stageFields[observed.stage].name << " of "
                << problem.siteYears[observed.siteYear].runInputFile << " is " << r.status
                << " after the fit; it counts as " << shortest(r.errorDays) << " days late\n";
  }

  const OutputFolder out = createOutputFolder(files, folder, inputs);
  const std::string figureProblem = writeCalibration(out, problem, result, settings.figure);
  console.out << "Written to " << settings.out << ":";
  for (const std::string& name : calibrationOutputNames(problem, settings.figure))
    if (figureProblem.empty() || name.find("observed_vs_simulated.") != 0 ||
        name.ends_with(".gp") || name.ends_with(".dat"))
      console.out << " " << name;
  console.out << std::endl;
  if (!figureProblem.empty()) {
    console.err << program << ": the figure is not drawn: " << figureProblem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int calibrateMain(int argc, const char* const* argv, ToolConsole console, FileSystem& files) {
  CLI::App app{
      "Fits run input fields to observed stage dates of several site-years (run inputs), "
      "minimising the root mean square error in days with NLopt, and writes into --out: "
      "best.csv, summary.csv, residuals.csv, trace.csv, the fitted run input files and an "
      "observed-versus-simulated figure drawn with gnuplot.",
      program};
  Settings settings;
  addVersionFlag(app);
  app.add_option("--observations", settings.observations,
                 "CSV of observed dates: run_input,stage,date (YYYY-MM-DD)")
      ->required();
  app.add_option("--parameters", settings.parameters,
                 "CSV of the fields to fit: name,lower,upper[,initial]")
      ->required();
  app.add_option("--stages", settings.stages,
                 "stages counted, as r1,r7 (default: every stage observed)");
  app.add_option("--weights", settings.weights, "weights of stages in the error, as r1=2,r7=1");
  app.add_option("--method", settings.method,
                 "sbplx: LN_SBPLX from several starts; crs2: GN_CRS2_LM (global)")
      ->capture_default_str()
      ->check(CLI::IsMember({"sbplx", "crs2"}));
  app.add_option("--starts", settings.options.starts, "starting points of LN_SBPLX")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  app.add_option("--max-evals", settings.options.maxEvaluations,
                 "evaluations over all starts (default: 100 x (fields + 1) per start; "
                 "1000 x (fields + 1) for crs2)")
      ->check(CLI::Range(1L, 1000000000L));
  app.add_option("--seed", settings.options.seed,
                 "seed of the starting points and of crs2; the same seed gives the same fit "
                 "with any number of threads")
      ->capture_default_str();
  app.add_option("--threads", settings.options.threads, "threads (default: all cores)")
      ->check(CLI::Range(0u, 1024u));
  addFigureOption(app, settings.figureName);
  app.add_option("--out", settings.out, "folder for the results (made when missing)")->required();
  app.footer(
      "Paths in the observations and in run input files are taken from the working directory, "
      "as the program takes them.\nExit status: 0 done, 1 a file could not be read or written, "
      "2 wrong use (nothing is written).");
  return runTool(app, argc, argv, console, [&] {
    settings.options.method =
        settings.method == "crs2" ? CalibrationMethod::crs2 : CalibrationMethod::sbplx;
    settings.figure = figureFormat(settings.figureName);
    return run(settings, console, files);
  });
}

}  // namespace tarven
