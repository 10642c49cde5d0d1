/*
 * Command-line front of tarven-calibrate. calibrateMain declares the options into a Settings with
 * CLI11, and runTool calls run only after they are parsed. run reads both tables, builds the
 * problem and checks the output plan with every input listed. It then prints what the search will
 * do, runs calibrate under a progress line, and prints the error before and after with the fitted
 * values. Flagged residuals are warned about on the error stream, and last the results are written
 * through writeResults.
 */
#include "calibrate/calibrate_tool.h"

#include "analysis/analysis_tool.h"
#include "calibrate/calibration.h"
#include "calibrate/calibration_report.h"
#include "calibrate/fields.h"
#include "cli/command_line.h"
#include "report/format.h"

namespace tarven {

namespace {

constexpr const char* program = "tarven-calibrate";
// What --help says of the tool, and where the paths it reads are taken from.
constexpr const char* about =
    "Fits run input fields to observed stage dates of several site-years (run inputs), "
    "minimising the root mean square error in days with NLopt, and writes into --out: "
    "best.csv, summary.csv, residuals.csv, trace.csv, the fitted run input files and an "
    "observed-versus-simulated figure drawn with gnuplot.";
constexpr const char* paths =
    "Paths in the observations and in run input files are taken from the "
    "working directory, as the program takes them.";

// Filled by the CLI11 options. The method text is turned into options.method only in the runTool
// callback.
struct Settings {
  std::string observations, parameters, stages, weights;
  std::string method = "sbplx";
  CalibrationOptions options;
  AnalysisToolOptions tool;
};

int run(const Settings& settings, ToolConsole console, FileSystem& files) {
  const ObservationTable observations = readObservations(files, settings.observations);
  std::vector<ParameterRange> parameters = readParameterRanges(files, settings.parameters);
  const StageWeights weights = stageWeights(settings.stages, settings.weights);
  const CalibrationProblem problem =
      loadCalibrationProblem(files, observations, std::move(parameters), weights);

  const FigureFormat figure = settings.tool.figure();
  // The plan lists the output folder, the output names and the two tables as inputs. Its figure
  // image name is empty when no figure is wanted.
  ResultsPlan plan{settings.tool.out,
                   calibrationOutputNames(problem, figure),
                   {settings.observations, settings.parameters},
                   figure == FigureFormat::none ? "" : figureImageName(calibrationFigure, figure)};
  // Every run input file and its weather file join the plan's inputs, so checkResultsPlan sees
  // them all before any evaluation runs.
  for (const SiteYear& site : problem.siteYears) {
    plan.inputs.push_back(site.runInputFile);
    plan.inputs.push_back(site.input.weatherFile);
  }
  checkResultsPlan(plan);

  CalibrationOptions options = settings.options;
  options.threads = settings.tool.threadsUsed();
  // This is the same budget rule calibrate applies, so the count printed matches the search. For
  // example, 3 fields with sbplx and 5 starts give 100 x 4 x 5 = 2000 evaluations.
  const long budget = options.maxEvaluations > 0
                          ? options.maxEvaluations
                          : defaultEvaluations(options, problem.parameters.size());
  console.out << program << ": " << problem.parameters.size() << " field"
              << (problem.parameters.size() == 1 ? "" : "s") << ", " << problem.observations.size()
              << " observations at " << problem.siteYears.size() << " site-year"
              << (problem.siteYears.size() == 1 ? "" : "s") << "; " << methodName(options.method);
  // Starts are printed only for sbplx. startsUsed caps them at the budget, so --starts 10 with
  // --max-evals 4 prints 4 starts.
  if (options.method == CalibrationMethod::sbplx) {
    const int starts = startsUsed(options, budget);
    console.out << " from " << starts << " start" << (starts == 1 ? "" : "s");
  }
  console.out << ", at most " << budget << " evaluations, " << options.threads << " thread"
              << (options.threads == 1 ? "" : "s") << std::endl;

  CalibrationResult result;
  // The progress line may be null, hence the test. The callback ignores its second argument, the
  // budget, which timedWork already has.
  const double seconds =
      timedWork(console, "evaluation", "evaluations", budget, [&](ProgressLine* progress) {
        result = calibrate(problem, options, [&](long done, long, double best) {
          if (progress) progress->update(done, "best RMSE " + fixedText(best, 2) + " days");
        });
      });

  // The "before" error is that of the run inputs as read, with no field changed.
  console.out << "RMSE before: " << fixedText(result.before.rmse, 2) << " days\n";
  console.out << "RMSE after:  " << fixedText(result.after.rmse, 2) << " days ("
              << result.trace.size() << " evaluations in " << fixedText(seconds, 1)
              << " s; best from start " << result.bestStart << ")\n";
  for (std::size_t p = 0; p < problem.parameters.size(); ++p)
    console.out << "  " << problem.parameters[p].name << " = "
                << formatFieldValue(problem.parameters[p].field, result.best[p]) << "\n";
  // Residuals are indexed like problem.observations. Only flagged ones are warned about, with the
  // penalised error they were counted at.
  for (std::size_t i = 0; i < problem.observations.size(); ++i) {
    const Residual& r = result.after.residuals[i];
    if (!r.flagged()) continue;
    const ObservedStage& observed = problem.observations[i];
    console.err << settings.observations << ":" << observed.line
                << ": warning: " << stageFields[observed.stage].name << " of "
                << problem.siteYears[observed.siteYear].runInputFile << " is " << r.status
                << " after the fit; it counts as " << shortest(r.errorDays) << " days late\n";
  }

  return writeResults(console, program, files, plan, [&](const OutputFolder& out) {
    return writeCalibration(out, problem, result, figure);
  });
}

}  // namespace

int calibrateMain(const std::vector<std::string>& arguments, ToolConsole console,
                  FileSystem& files) {
  CLI::App app{about, program};
  Settings settings;
  describeAnalysisTool(app, paths);
  // Both tables are required. CLI11 reports a missing one as wrong use before run is called.
  app.add_option("--observations", settings.observations,
                 "CSV of observed dates: run_input,stage,date (YYYY-MM-DD)")
      ->required();
  app.add_option("--parameters", settings.parameters,
                 "CSV of the fields to fit: name,lower,upper[,initial]")
      ->required();
  app.add_option("--stages", settings.stages,
                 "stages counted, as r1,r7 (default: every stage observed)");
  app.add_option("--weights", settings.weights, "weights of stages in the error, as r1=2,r7=1");
  // IsMember accepts only "sbplx" and "crs2"; the text is mapped to CalibrationMethod in the
  // callback below.
  app.add_option("--method", settings.method,
                 "sbplx: LN_SBPLX from several starts; crs2: GN_CRS2_LM (global)")
      ->capture_default_str()
      ->check(CLI::IsMember({"sbplx", "crs2"}));
  app.add_option("--starts", settings.options.starts, "starting points of LN_SBPLX")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  // When --max-evals is not given, maxEvaluations keeps its default. A value of zero or less makes
  // run and calibrate fall back to defaultEvaluations.
  app.add_option("--max-evals", settings.options.maxEvaluations,
                 "evaluations over all starts (default: 100 x (fields + 1) per start; "
                 "1000 x (fields + 1) for crs2)")
      ->check(CLI::Range(1L, 1000000000L));
  addAnalysisToolOptions(app, settings.tool,
                         "seed of the starting points and of crs2; the same seed gives the same "
                         "fit with any number of threads");
  // The lambda runs only after parsing succeeded. That is why method and seed are copied into
  // options here and not at declaration.
  return runTool(app, arguments, console, ToolFamily::analysis, [&] {
    settings.options.method =
        settings.method == "crs2" ? CalibrationMethod::crs2 : CalibrationMethod::sbplx;
    settings.options.seed = settings.tool.seed;
    return run(settings, console, files);
  });
}

}  // namespace tarven
