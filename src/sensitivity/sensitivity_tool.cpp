/*
 * Command-line front end of the sensitivity analysis. sensitivityMain declares the options into
 * Settings and hands run to runTool. run reads the parameter ranges, the outputs and the base
 * problem, and checks the output folder plan before any model run. It then prints what it is about
 * to do and times analyseSensitivity with a progress line. Finally it prints the not-reached notes
 * and a table of the indices, and writes the files through writeResults.
 */
#include "sensitivity/sensitivity_tool.h"

#include "analysis/analysis_tool.h"
#include "cli/command_line.h"
#include "sensitivity/sensitivity_report.h"

namespace tarven {

namespace {

constexpr const char* program = "tarven-sensitivity";
// What --help says of the tool, and where the paths it reads are taken from.
constexpr const char* about =
    "Sensitivity of the stage dates of one run input to run input fields: Sobol first-order "
    "and total indices (Saltelli's design, Jansen's estimators, bootstrap intervals) or "
    "Morris elementary effects. Writes into --out indices.csv, outputs.csv and a bar chart "
    "drawn with gnuplot.";
constexpr const char* paths =
    "The run input's weather file is taken from the working directory, as the "
    "program takes it.";

struct Settings {
  std::string base, parameters, outputs = defaultOutputs;
  std::string method = "sobol";
  // n stays 0 until --n is given; run then uses 1024 for Sobol or 20 for Morris.
  int n = 0;
  AnalysisToolOptions tool;
};

// Pads with spaces up to width but never cuts, so a longer name pushes the rest of its table row
// to the right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

int run(const Settings& settings, ToolConsole console, FileSystem& files) {
  const SensitivityMethod method =
      settings.method == "morris" ? SensitivityMethod::morris : SensitivityMethod::sobol;
  std::vector<ParameterRange> parameters = readParameterRanges(files, settings.parameters);
  std::vector<SensitivityOutput> outputs = parseOutputs(settings.outputs);
  const SensitivityProblem problem =
      loadSensitivityProblem(files, settings.base, std::move(parameters), std::move(outputs));
  const FigureFormat figure = settings.tool.figure();
  // The plan names the output folder, the files to be written, the three input files and the
  // figure image. It is checked here, before any model run.
  const ResultsPlan plan{
      settings.tool.out,
      sensitivityOutputNames(figure),
      {settings.base, settings.parameters, problem.base.weatherFile},
      figure == FigureFormat::none ? "" : figureImageName(sensitivityFigure, figure)};
  checkResultsPlan(plan);

  const int k = static_cast<int>(problem.parameters.size());
  const int n = settings.n > 0 ? settings.n : method == SensitivityMethod::sobol ? 1024 : 20;
  // Sobol makes n times (k + 2) runs and Morris n times (k + 1). With five fields the defaults
  // give 1024 x 7 = 7168 and 20 x 6 = 120 runs. This count is printed and drives the progress
  // line, so it must match what the designs make.
  const long runs = static_cast<long>(n) * (method == SensitivityMethod::sobol ? k + 2 : k + 1);
  const unsigned threads = settings.tool.threadsUsed();
  console.out << program << ": "
              << (method == SensitivityMethod::sobol
                      ? "Sobol indices (Saltelli N = " + std::to_string(n) + ", Jansen)"
                      : "Morris elementary effects (" + std::to_string(n) + " trajectories)")
              << " of " << k << " field" << (k == 1 ? "" : "s") << " for " << problem.outputs.size()
              << " output" << (problem.outputs.size() == 1 ? "" : "s") << " of " << settings.base
              << ": " << runs << " runs on " << threads << " thread" << (threads == 1 ? "" : "s")
              << std::endl;

  SensitivityResult result;
  // The progress line is updated only when timedWork provides one.
  const double seconds = timedWork(console, "run", "runs", runs, [&](ProgressLine* progress) {
    result =
        analyseSensitivity(problem, method, n, settings.tool.seed, threads, [&](long done, long) {
          if (progress) progress->update(done);
        });
  });
  console.out << "Ran " << runs << " runs and estimated the indices in " << fixedText(seconds, 2)
              << " s\n";

  for (std::size_t o = 0; o < problem.outputs.size(); ++o) {
    const OutputSummary& summary = result.summaries[o];
    if (summary.notReached == 0) continue;
    console.out << problem.outputs[o].name << ": not reached in " << summary.notReached << " of "
                << summary.runs << " runs, which are left out";
    // For Sobol the note also gives how many base rows the indices rest on, since a row counts
    // only when all of its runs reached the output.
    if (method == SensitivityMethod::sobol)
      console.out << "; its indices use the " << result.sobol[o].rowsUsed << " of " << n
                  << " base rows whose runs all reached it";
    console.out << "\n";
  }
  const bool sobol = method == SensitivityMethod::sobol;
  // The widths 11 and 17 match the padding of each table row below.
  console.out << padded("output", 11) << padded("parameter", 17)
              << (sobol ? "    S1 (+-conf)      ST (+-conf)\n" : " mu_star    sigma\n");
  for (std::size_t o = 0; o < problem.outputs.size(); ++o)
    for (int p = 0; p < k; ++p) {
      console.out << padded(problem.outputs[o].name, 11) << padded(problem.parameters[p].name, 17);
      if (sobol) {
        const SobolIndices& s = result.sobol[o].indices[p];
        console.out << padded(fixedText(s.S1, 3), 6) << " ("
                    << padded(fixedText(s.S1conf, 3) + ")", 8) << " "
                    << padded(fixedText(s.ST, 3), 6) << " (" << fixedText(s.STconf, 3) << ")\n";
      } else {
        const MorrisIndices& m = result.morris[o][p];
        console.out << padded(fixedText(m.muStar, 3), 9) << fixedText(m.sigma, 3) << "\n";
      }
    }

  return writeResults(console, program, files, plan, [&](const OutputFolder& out) {
    return writeSensitivity(out, problem, result, figure);
  });
}

}  // namespace

int sensitivityMain(const std::vector<std::string>& arguments, ToolConsole console,
                    FileSystem& files) {
  Settings settings;
  CLI::App app{about, program};
  describeAnalysisTool(app, paths);
  app.add_option("--base", settings.base, "the run input whose fields are varied")->required();
  app.add_option("--parameters", settings.parameters,
                 "CSV of the fields to vary: name,lower,upper (an initial column is ignored)")
      ->required();
  app.add_option("--method", settings.method, "sobol or morris")
      ->capture_default_str()
      ->check(CLI::IsMember({"sobol", "morris"}));
  app.add_option("--n", settings.n,
                 "base rows of Saltelli's design (default 1024: N x (fields + 2) runs), or "
                 "Morris trajectories (default 20: N x (fields + 1) runs)")
      ->check(CLI::Range(2, 10000000));
  app.add_option("--outputs", settings.outputs,
                 "stage days of year and vstage_r7 (the V-stage at R7)")
      ->capture_default_str();
  addAnalysisToolOptions(app, settings.tool,
                         "seed of the Morris trajectories and of the bootstrap; the same seed "
                         "gives the same indices with any number of threads");
  return runTool(app, arguments, console, ToolFamily::analysis,
                 [&] { return run(settings, console, files); });
}

}  // namespace tarven
