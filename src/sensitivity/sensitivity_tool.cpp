#include "sensitivity/sensitivity_tool.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "calibrate/analysis_tables.h"
#include "cli/progress.h"
#include "sensitivity/sensitivity_report.h"

namespace tarven {

namespace {

constexpr const char* program = "tarven-sensitivity";

struct Settings {
  std::string base, parameters, outputs = defaultOutputs, out;
  std::string method = "sobol";
  std::string figureName = "png";
  int n = 0;
  std::uint64_t seed = 1;
  unsigned threads = 0;
};

std::string fixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

int run(const Settings& settings, ToolConsole console, FileSystem& files) {
  const SensitivityMethod method =
      settings.method == "morris" ? SensitivityMethod::morris : SensitivityMethod::sobol;
  std::vector<ParameterRange> parameters =
      parseParameterRanges(settings.parameters, readInputFile(files, settings.parameters));
  std::vector<SensitivityOutput> outputs = parseOutputs(settings.outputs);
  const SensitivityProblem problem =
      loadSensitivityProblem(files, settings.base, std::move(parameters), std::move(outputs));
  const FigureFormat figure = figureFormat(settings.figureName);
  const std::filesystem::path folder(settings.out);
  const std::vector<std::string> inputs = {settings.base, settings.parameters,
                                           problem.base.weatherFile};
  checkOutputFolder(folder, sensitivityOutputNames(figure), inputs);

  const int k = static_cast<int>(problem.parameters.size());
  const int n = settings.n > 0 ? settings.n : method == SensitivityMethod::sobol ? 1024 : 20;
  const long runs = static_cast<long>(n) * (method == SensitivityMethod::sobol ? k + 2 : k + 1);
  const unsigned threads = settings.threads == 0 ? defaultToolThreads() : settings.threads;
  console.out << program << ": "
              << (method == SensitivityMethod::sobol
                      ? "Sobol indices (Saltelli N = " + std::to_string(n) + ", Jansen)"
                      : "Morris elementary effects (" + std::to_string(n) + " trajectories)")
              << " of " << k << " field" << (k == 1 ? "" : "s") << " for " << problem.outputs.size()
              << " output" << (problem.outputs.size() == 1 ? "" : "s") << " of " << settings.base
              << ": " << runs << " runs on " << threads << " thread" << (threads == 1 ? "" : "s")
              << std::endl;

  std::optional<ProgressLine> progress;  // on a terminal only
  if (console.errIsTerminal) progress.emplace(console.err, "run", "runs", runs);
  const auto started = std::chrono::steady_clock::now();
  const SensitivityResult result =
      analyseSensitivity(problem, method, n, settings.seed, threads, [&](long done, long) {
        if (progress) progress->update(done);
      });
  progress.reset();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  console.out << "Ran " << runs << " runs and estimated the indices in " << fixed(seconds, 2)
              << " s\n";

  for (std::size_t o = 0; o < problem.outputs.size(); ++o) {
    const OutputSummary& summary = result.summaries[o];
    if (summary.notReached == 0) continue;
    console.out << problem.outputs[o].name << ": not reached in " << summary.notReached << " of "
                << summary.runs << " runs, which are left out";
    if (method == SensitivityMethod::sobol)
      console.out << "; its indices use the " << result.sobol[o].rowsUsed << " of " << n
                  << " base rows whose runs all reached it";
    console.out << "\n";
  }
  const bool sobol = method == SensitivityMethod::sobol;
  console.out << padded("output", 11) << padded("parameter", 17)
              << (sobol ? "    S1 (+-conf)      ST (+-conf)\n" : " mu_star    sigma\n");
  for (std::size_t o = 0; o < problem.outputs.size(); ++o)
    for (int p = 0; p < k; ++p) {
      console.out << padded(problem.outputs[o].name, 11) << padded(problem.parameters[p].name, 17);
      if (sobol) {
        const SobolIndices& s = result.sobol[o].indices[p];
        console.out << padded(fixed(s.S1, 3), 6) << " (" << padded(fixed(s.S1conf, 3) + ")", 8)
                    << " " << padded(fixed(s.ST, 3), 6) << " (" << fixed(s.STconf, 3) << ")\n";
      } else {
        const MorrisIndices& m = result.morris[o][p];
        console.out << padded(fixed(m.muStar, 3), 9) << fixed(m.sigma, 3) << "\n";
      }
    }

  const OutputFolder out = createOutputFolder(files, folder, inputs);
  const std::string figureProblem = writeSensitivity(out, problem, result, figure);
  console.out << "Written to " << settings.out << ":";
  for (const std::string& name : sensitivityOutputNames(figure))
    if (figureProblem.empty() || name.find("indices.") != 0 || name.ends_with(".gp") ||
        name.ends_with(".dat") || name.ends_with(".csv"))
      console.out << " " << name;
  console.out << std::endl;
  if (!figureProblem.empty()) {
    console.err << program << ": the figure is not drawn: " << figureProblem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int sensitivityMain(int argc, const char* const* argv, ToolConsole console, FileSystem& files) {
  CLI::App app{
      "Sensitivity of the stage dates of one run input to run input fields: Sobol first-order "
      "and total indices (Saltelli's design, Jansen's estimators, bootstrap intervals) or "
      "Morris elementary effects. Writes into --out indices.csv, outputs.csv and a bar chart "
      "drawn with gnuplot.",
      program};
  Settings settings;
  addVersionFlag(app);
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
  app.add_option("--seed", settings.seed,
                 "seed of the Morris trajectories and of the bootstrap; the same seed gives the "
                 "same indices with any number of threads")
      ->capture_default_str();
  app.add_option("--threads", settings.threads, "threads (default: all cores)")
      ->check(CLI::Range(0u, 1024u));
  addFigureOption(app, settings.figureName);
  app.add_option("--out", settings.out, "folder for the results (made when missing)")->required();
  app.footer(
      "The run input's weather file is taken from the working directory, as the program "
      "takes it.\nExit status: 0 done, 1 a file could not be read or written, 2 wrong use "
      "(nothing is written).");
  return runTool(app, argc, argv, console, [&] { return run(settings, console, files); });
}

}  // namespace tarven
