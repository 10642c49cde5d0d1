/*
 * Runs a sensitivity analysis from start to finish and turns its result into files.
 * analyseSensitivity builds the Sobol or Morris design and hands its points to runDesign. It then
 * summarises each output's column and estimates its indices. indicesCsv, outputsCsv and
 * figureFiles all read the same result, and indexValues fixes the order of the index columns they
 * share. writeSensitivity writes the CSVs before it draws the figure.
 */
#include "sensitivity/sensitivity_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/run_many.h"
#include "report/format.h"

namespace tarven {

SensitivityResult analyseSensitivity(const SensitivityProblem& problem, SensitivityMethod method,
                                     int n, std::uint64_t seed, unsigned threads,
                                     const std::function<void(long, long)>& progress) {
  SensitivityResult result;
  result.method = method;
  result.n = n;
  const int k = static_cast<int>(problem.parameters.size());
  const std::size_t width = problem.outputs.size();
  // Both designs are declared here, outside the branch, because points is a view into one of them
  // and the index step below needs that design again.
  SaltelliDesign saltelli;
  MorrisDesign morris;
  std::span<const double> points;
  if (method == SensitivityMethod::sobol) {
    saltelli = saltelliDesign(n, k);
    points = saltelli.points;
  } else {
    // Morris always uses 4 levels here, so delta is 2/3.
    morris = morrisDesign(n, k, 4, seed);
    points = morris.points;
  }
  // Each run takes k coordinates, so a Morris design with n = 20 and k = 5 gives 120 runs.
  const long runs = static_cast<long>(points.size() / k);
  const std::vector<double> outputs = runDesign(problem, points, threads, [&](long done) {
    if (progress) progress(done, runs);
  });
  // each output's summary and indices on a thread of its own (the
  // bootstrap of the Sobol intervals is most of this work)
  result.summaries.resize(width);
  // The per-output vectors are sized before the threads start, so each thread writes only its own
  // slot o and needs no lock.
  if (method == SensitivityMethod::sobol)
    result.sobol.resize(width);
  else
    result.morris.resize(width);
  forEachOnThreads(width, threads, [&](std::size_t o) {
    std::vector<double> column(runs);
    OutputSummary summary;
    summary.runs = runs;
    double sum = 0;
    // Starting min at +infinity and max at -infinity lets the first reached value set both.
    summary.min = std::numeric_limits<double>::infinity();
    summary.max = -summary.min;
    for (long r = 0; r < runs; ++r) {
      column[r] = outputs[r * width + o];
      if (std::isnan(column[r])) {
        ++summary.notReached;
        continue;
      }
      sum += column[r];
      summary.min = std::min(summary.min, column[r]);
      summary.max = std::max(summary.max, column[r]);
    }
    const long reached = runs - summary.notReached;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (reached == 0) {
      // When no run reached the output, every statistic is NaN rather than the infinities the loop
      // would leave.
      summary.mean = summary.sd = summary.min = summary.max = nan;
    } else {
      summary.mean = sum / reached;
      double squares = 0;
      for (double value : column)
        if (!std::isnan(value)) squares += (value - summary.mean) * (value - summary.mean);
      // This is the sample standard deviation over the reached runs only; a single reached run
      // gives NaN.
      summary.sd = reached > 1 ? std::sqrt(squares / (reached - 1)) : nan;
    }
    result.summaries[o] = summary;
    if (method == SensitivityMethod::sobol)
      result.sobol[o] = jansenIndices(saltelli, column, 1000, seed);
    else
      result.morris[o] = morrisIndices(morris, column);
  });
  return result;
}

namespace {

// The indices of parameter p on output o, as the tables list them: S1,
// S1_conf, ST, ST_conf (Sobol) or mu_star, sigma (Morris).
std::vector<double> indexValues(const SensitivityResult& result, std::size_t o, std::size_t p) {
  // This order is the column order of indices.csv and of each block in the figure data, and the
  // plot commands address those columns by number.
  if (result.method == SensitivityMethod::sobol) {
    const SobolIndices& s = result.sobol[o].indices[p];
    return {s.S1, s.S1conf, s.ST, s.STconf};
  }
  const MorrisIndices& m = result.morris[o][p];
  return {m.muStar, m.sigma};
}

}  // namespace

std::string indicesCsv(const SensitivityProblem& problem, const SensitivityResult& result) {
  const bool sobol = result.method == SensitivityMethod::sobol;
  std::string csv =
      sobol ? "parameter,output,S1,S1_conf,ST,ST_conf\n" : "parameter,output,mu_star,sigma\n";
  for (std::size_t o = 0; o < problem.outputs.size(); ++o)
    for (std::size_t p = 0; p < problem.parameters.size(); ++p) {
      // Parameter names go through csvField, while output names, which are stage names or
      // vstage_r7, are written as they are.
      csv.append(csvField(problem.parameters[p].name)).append(",").append(problem.outputs[o].name);
      for (double value : indexValues(result, o, p)) csv.append(",").append(shortest(value));
      csv.append("\n");
    }
  return csv;
}

std::string outputsCsv(const SensitivityProblem& problem, const SensitivityResult& result) {
  std::string csv = "output,runs,not_reached,mean,sd,min,max\n";
  for (std::size_t o = 0; o < problem.outputs.size(); ++o) {
    const OutputSummary& s = result.summaries[o];
    csv.append(problem.outputs[o].name)
        .append(",")
        .append(std::to_string(s.runs))
        .append(",")
        .append(std::to_string(s.notReached));
    for (double value : {s.mean, s.sd, s.min, s.max}) csv.append(",").append(shortest(value));
    csv.append("\n");
  }
  return csv;
}

namespace {

const std::string figureScript = sensitivityFigure + std::string(".gp");
const std::string figureData = sensitivityFigure + std::string(".dat");

// One panel per output, bars per parameter: S1 and ST with their intervals
// (Sobol), or mu_star and sigma (Morris).
std::string figureFiles(const SensitivityProblem& problem, const SensitivityResult& result,
                        FigureFormat format, std::string& data) {
  const bool sobol = result.method == SensitivityMethod::sobol;
  const std::size_t panels = problem.outputs.size();
  // There are two panel columns once there is more than one output. For example, three outputs
  // give 2 columns and 2 rows on a 1120 by 720 canvas.
  const int columns = panels > 1 ? 2 : 1;
  const int rows = static_cast<int>((panels + columns - 1) / columns);
  std::string script = "# Sensitivity indices of tarven-sensitivity, one panel per output.\n";
  script += "# Draw again with: gnuplot " + figureScript + "\n";
  script += gnuplotTerminal(format, 560 * columns, 60 + 330 * rows,
                            figureImageName(sensitivityFigure, format));
  script += "set style data histograms\n";
  script += sobol ? "set style histogram errorbars gap 1 lw 1\n"
                  : "set style histogram clustered gap 1\n";
  script += "set style fill solid 0.85 border rgb '#333333'\nset boxwidth 0.9\n";
  script += "set grid ytics lc rgb '#dddddd'\nset key top right\n";
  script += "set xtics rotate by 30 right nomirror\nset ytics nomirror\n";
  script += sobol ? "set yrange [0:*]\nset ylabel 'Sobol index'\n"
                  : "set yrange [0:*]\nset ylabel 'days per whole range'\n";
  const std::string what =
      sobol ? "Sobol indices (Saltelli N = " + std::to_string(result.n) +
                  ", Jansen estimators, 95% bootstrap intervals)"
            : "Morris elementary effects (" + std::to_string(result.n) + " trajectories)";
  script += "set multiplot layout " + std::to_string(rows) + "," + std::to_string(columns) +
            " title " + gnuplotString(what + " of " + problem.runInputFile) + "\n";
  for (std::size_t o = 0; o < panels; ++o) {
    const SensitivityOutput& output = problem.outputs[o];
    const OutputSummary& summary = result.summaries[o];
    std::string title = output.stage >= 0 ? stageLabel(output.stage) + ", day of year"
                                          : std::string("V-stage at R7");
    // The title states how many runs were left out, so a panel built on fewer runs shows it.
    if (summary.notReached > 0)
      title += " (not reached in " + std::to_string(summary.notReached) + " of " +
               std::to_string(summary.runs) + " runs, left out)";
    script += "set title " + gnuplotString(title) + "\n";
    // For Morris the y label is set again for each panel, because a V-stage effect is in V-stages
    // and a stage effect is in days per whole range. The Sobol indices keep the single label set
    // above.
    if (output.stage < 0 && !sobol) script += "set ylabel 'V-stages per whole range'\n";
    if (output.stage >= 0 && !sobol) script += "set ylabel 'days per whole range'\n";
    // Each output is its own data block, which gnuplot's index selects; the two blank lines
    // written after each block are what separate the blocks.
    const std::string block = gnuplotString(figureData) + " index " + std::to_string(o);
    if (sobol)
      script += "plot " + block + " using 2:3:xtic(1) title 'S1' lc rgb '#4c72b0', \\\n     " +
                block + " using 4:5 title 'ST' lc rgb '#dd8452'\n";
    else
      script += "plot " + block + " using 2:xtic(1) title 'mu*' lc rgb '#4c72b0', \\\n     " +
                block + " using 3 title 'sigma' lc rgb '#dd8452'\n";
    data += "# " + output.name + ": parameter, " +
            (sobol ? std::string("S1, S1_conf, ST, ST_conf") : std::string("mu_star, sigma")) +
            "\n";
    for (std::size_t p = 0; p < problem.parameters.size(); ++p) {
      data += problem.parameters[p].name;
      for (double value : indexValues(result, o, p)) data.append(" ").append(shortest(value));
      data += "\n";
    }
    data += "\n\n";
  }
  script += "unset multiplot\n";
  return script;
}

}  // namespace

std::vector<std::string> sensitivityOutputNames(FigureFormat figure) {
  std::vector<std::string> names = {"indices.csv", "outputs.csv"};
  // The tool checks these names against its input files before any run.
  for (const std::string& name : figureFileNames(sensitivityFigure, figure)) names.push_back(name);
  return names;
}

std::string writeSensitivity(const OutputFolder& out, const SensitivityProblem& problem,
                             const SensitivityResult& result, FigureFormat figure) {
  writeOutput(out, "indices.csv", indicesCsv(problem, result));
  writeOutput(out, "outputs.csv", outputsCsv(problem, result));
  // The CSVs are written first, so they exist even when the figure is not asked for or cannot be
  // drawn.
  if (figure == FigureFormat::none) return {};
  std::string data;
  const std::string script = figureFiles(problem, result, figure, data);
  return drawFigure(out, sensitivityFigure, script, data);
}

}  // namespace tarven
