/*
 * Turns a finished fit into the output folder's files: four CSV tables built as strings, one
 * fitted run input per site-year, and optionally a gnuplot figure. Every table and the figure walk
 * problem.observations by index and read the residual at the same index of an Evaluation, so an
 * evaluation must hold one residual per observation, in observation order. accuracy reduces those
 * residuals to per-stage statistics for summary.csv, and figureFiles builds the script and its
 * data together so that the data set numbers the script names match the blocks in the data.
 * writeCalibration writes the tables, then the run inputs, and draws the figure last.
 */
#include "calibrate/calibration_report.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "calibrate/fields.h"
#include "report/format.h"

namespace tarven {

namespace {

// Observations, RMSE and bias of a set of residuals, weighted.
struct Accuracy {
  // Counts observations unweighted; rmse and bias below use each observation's weight.
  int n = 0;
  int flagged = 0;
  double rmse = 0;
  double bias = 0;
};

// A stage of -1 takes every observation, for the "all" row of summary.csv. With weights 1 and
// errors 2 and -4, the squares sum to 20 over weights 2, giving an RMSE of sqrt(10) ≈ 3.16 days
// and a bias of -1 day.
Accuracy accuracy(const CalibrationProblem& problem, const Evaluation& evaluation, int stage) {
  Accuracy a;
  double squares = 0, sum = 0, weights = 0;
  for (std::size_t i = 0; i < problem.observations.size(); ++i) {
    const ObservedStage& observed = problem.observations[i];
    if (stage >= 0 && observed.stage != stage) continue;
    const Residual& r = evaluation.residuals[i];
    ++a.n;
    if (r.flagged()) ++a.flagged;
    squares += observed.weight * r.errorDays * r.errorDays;
    sum += observed.weight * r.errorDays;
    weights += observed.weight;
  }
  // With no observation of the stage, RMSE and bias stay 0 and nothing is divided.
  if (a.n > 0) {
    a.rmse = std::sqrt(squares / weights);
    a.bias = sum / weights;
  }
  return a;
}

// An undated stage (all fields 0) is not a countable date, so its cell is left empty rather than
// given a date.
std::string stageDateText(const StageDate& date) {
  const CalendarDate civil{date.year, date.month, date.day};
  return isCountableDate(civil) ? isoDate(civil) : "";
}

// The script names its data file by this bare name, and its header tells how to draw it again by
// the script's name.
const std::string figureScript = calibrationFigure + std::string(".gp");
const std::string figureData = calibrationFigure + std::string(".dat");

// The figure, two panels. Left: observed against simulated day of year,
// before the fit (grey rings) and after it (a colour and mark per stage),
// with the line where they agree. Right: the error of each observation in
// days, by stage (the site-years side by side), where the few days a fit
// gains can be seen. Stages not reached after the fit are marked apart.
std::string figureFiles(const CalibrationProblem& problem, const CalibrationResult& result,
                        FigureFormat format, std::string& data) {
  // blocks of the data file, each one plot of both panels
  struct Block {
    std::string title;
    std::string style;
    std::string rows;
  };
  // Each distinct title is one block. The b-th block is gnuplot's "index b" because blocks go into
  // the data file in this vector's order, each ended by two blank lines.
  std::vector<Block> blocks;
  const auto addPoint = [&](const std::string& title, const std::string& style, int observed,
                            int simulated, double position, double error) {
    // Linear search by title, creating the block on first use, so blocks keep the order of their
    // first point.
    Block* block = nullptr;
    for (Block& b : blocks)
      if (b.title == title) block = &b;
    if (!block) block = &blocks.emplace_back(Block{title, style, {}});
    // A simulated day of 0 or less is written as NaN, which gnuplot leaves out of the left panel,
    // while the error still shows on the right panel.
    block->rows.append(std::to_string(observed))
        .append(" ")
        .append(simulated > 0 ? std::to_string(simulated) : std::string("NaN"))
        .append(" ")
        .append(shortest(position))
        .append(" ")
        .append(shortest(error))
        .append("\n");
  };
  // Indexed by stage number, like marks, so each stage of stageFields needs an entry in both.
  static const char* const colours[] = {"#1b9e77", "#d95f02", "#7570b3", "#e7298a", "#66a61e",
                                        "#e6ab02", "#a6761d", "#1f78b4", "#e31a1c", "#333333"};
  static const int marks[] = {5, 7, 9, 11, 13, 15, 5, 7, 9, 11};
  // the stages observed, in season order, each at its place on the right panel
  std::vector<int> observedStages;
  // Stages follow stageFields order, and only stages observed at least once get a place, so
  // unobserved stages leave no gap on the right panel.
  for (std::size_t stage = 0; stage < stageFields.size(); ++stage)
    for (const ObservedStage& observed : problem.observations)
      if (observed.stage == static_cast<int>(stage)) {
        observedStages.push_back(static_cast<int>(stage));
        break;
      }
  const double sites = static_cast<double>(problem.siteYears.size());
  int lowest = 366, highest = 0;
  double lowestError = 0, highestError = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const Evaluation& evaluation = pass == 0 ? result.before : result.after;
    for (std::size_t place = 0; place < observedStages.size(); ++place) {
      const int stage = observedStages[place];
      for (std::size_t i = 0; i < problem.observations.size(); ++i) {
        const ObservedStage& observed = problem.observations[i];
        if (observed.stage != stage) continue;
        const Residual& r = evaluation.residuals[i];
        // The position below spreads site-years over place+1 ±0.25: with three site-years, the
        // first stage's points sit at 0.75, 1 and 1.25. A single site-year sits exactly at
        // place+1.
        const int observedDoy = dayOfYear(observed.date).value_or(0);
        const int simulatedDoy = r.simulated.doy;
        // site-years side by side around the stage's place
        const double position = static_cast<double>(place + 1) +
                                (sites > 1 ? 0.5 * (observed.siteYear / (sites - 1) - 0.5) : 0.0);
        // Flagged simulated dates are swapped for 366 and 0 so they never widen the range, which
        // spans both passes so before and after share one scale.
        lowest = std::min({lowest, observedDoy, r.flagged() ? 366 : simulatedDoy});
        highest = std::max({highest, observedDoy, r.flagged() ? 0 : simulatedDoy});
        // The error range starts at 0, so it always takes in the zero line of the right panel.
        lowestError = std::min(lowestError, r.errorDays);
        highestError = std::max(highestError, r.errorDays);
        // Flagged observations are drawn only after the fit; before the fit they are left out.
        if (r.flagged()) {
          if (pass == 1)
            addPoint("not reached after the fit (dated on its last date; error with penalty)",
                     "points pt 2 ps 1.6 lw 2 lc rgb '#e41a1c'", observedDoy, simulatedDoy,
                     position, r.errorDays);
        } else if (pass == 0) {
          addPoint("before the fit", "points pt 6 ps 1.4 lc rgb '#999999'", observedDoy,
                   simulatedDoy, position, r.errorDays);
        } else {
          char style[96];
          std::snprintf(style, sizeof style, "points pt %d ps 1.5 lc rgb '%s'", marks[stage],
                        colours[stage]);
          addPoint(stageLabel(stage) + " after the fit", style, observedDoy, simulatedDoy, position,
                   r.errorDays);
        }
      }
    }
  }
  // Ten days of room on each side, kept within 1 to 366. Both axes get this range for the
  // equal-scale panel.
  const int from = std::max(1, lowest - 10), to = std::min(366, highest + 10);
  std::string script = "# Observed and simulated stage dates of tarven-calibrate.\n";
  script += "# Draw again with: gnuplot " + figureScript + "\n";
  script += gnuplotTerminal(format, 1300, 640, figureImageName(calibrationFigure, format));
  char title[200];
  std::snprintf(title, sizeof title,
                "Stage dates of %zu site-year%s: RMSE %.2f days before the fit, %.2f after",
                problem.siteYears.size(), problem.siteYears.size() == 1 ? "" : "s",
                result.before.rmse, result.after.rmse);
  script += "set multiplot layout 1,2 title " + gnuplotString(title) + "\n";
  script += "set grid lc rgb '#dddddd'\nset key top left box opaque spacing 1.2\n";
  // left: observed against simulated
  script += "set title 'Observed and simulated'\n";
  script += "set xlabel 'Observed day of year'\nset ylabel 'Simulated day of year'\n";
  // Ratio -1 gives both axes the same unit length, so the dashed agreement line lies at 45
  // degrees; the right panel resets it with noratio.
  script += "set size ratio -1\n";
  script += "set xrange [" + std::to_string(from) + ":" + std::to_string(to) + "]\n";
  script += "set yrange [" + std::to_string(from) + ":" + std::to_string(to) + "]\n";
  script += "plot x with lines dt 2 lc rgb '#555555' title 'simulated = observed'";
  // The left panel reads columns 1 and 2 of each block and carries every key title.
  for (std::size_t b = 0; b < blocks.size(); ++b)
    script += ", \\\n     " + gnuplotString(figureData) + " index " + std::to_string(b) +
              " using 1:2 with " + blocks[b].style + " title " + gnuplotString(blocks[b].title);
  script += "\n";
  // right: the error of each observation, by stage
  script += "set title 'Error of each observation (site-years side by side)'\n";
  script += "set size noratio\nset xlabel 'Stage'\nset ylabel 'Simulated minus observed, days'\n";
  // Places run from 1 to the number of observed stages. With three, the range 0.4 to 3.6 holds
  // positions from 0.75 to 3.25.
  script += "set xrange [0.4:" + shortest(observedStages.size() + 0.6) + "]\n";
  // At least one day of room, else a tenth of the span, rounded outward to whole days: errors from
  // -3 to 7 give [-4:8].
  const double margin = std::max(1.0, 0.1 * (highestError - lowestError));
  script += "set yrange [" + shortest(std::floor(lowestError - margin)) + ":" +
            shortest(std::ceil(highestError + margin)) + "]\n";
  // One tick per place, labelled with the stage at that place.
  script += "set xtics (";
  for (std::size_t place = 0; place < observedStages.size(); ++place)
    script += (place ? ", " : "") + gnuplotString(stageLabel(observedStages[place])) + " " +
              std::to_string(place + 1);
  script += ")\nset key off\n";
  script += "plot 0 with lines lc rgb '#555555' notitle";
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    script += ", \\\n     " + gnuplotString(figureData) + " index " + std::to_string(b) +
              " using 3:4 with " + blocks[b].style + " notitle";
    // The data is filled in the same block order, so index b in both plot commands points at this
    // block; rows end with a newline, so the two added newlines close the data set as gnuplot
    // counts them.
    data += "# " + blocks[b].title +
            ": observed day of year, simulated day of year, place on the error panel, error "
            "in days\n" +
            blocks[b].rows + "\n\n";
  }
  script += "\nunset multiplot\n";
  return script;
}

}  // namespace

// One row per parameter. result.best is read at the parameter's index and formatted as that
// parameter's field holds it.
std::string bestCsv(const CalibrationProblem& problem, const CalibrationResult& result) {
  std::string csv = "name,value\n";
  for (std::size_t p = 0; p < problem.parameters.size(); ++p)
    csv += csvField(problem.parameters[p].name) + "," +
           formatFieldValue(problem.parameters[p].field, result.best[p]) + "\n";
  return csv;
}

std::string summaryCsv(const CalibrationProblem& problem, const CalibrationResult& result) {
  std::string csv =
      "stage,n,rmse_days_before,bias_days_before,rmse_days_after,bias_days_after,"
      "flagged_before,flagged_after\n";
  // The before and after accuracies cover the same observations, so before.n also stands for the
  // after columns. A stage with no observation gets no row.
  const auto row = [&](const std::string& name, int stage) {
    const Accuracy before = accuracy(problem, result.before, stage);
    const Accuracy after = accuracy(problem, result.after, stage);
    if (before.n == 0) return;
    csv += name + "," + std::to_string(before.n) + "," + shortest(before.rmse) + "," +
           shortest(before.bias) + "," + shortest(after.rmse) + "," + shortest(after.bias) + "," +
           std::to_string(before.flagged) + "," + std::to_string(after.flagged) + "\n";
  };
  for (std::size_t stage = 0; stage < stageFields.size(); ++stage)
    row(stageFields[stage].name, static_cast<int>(stage));
  // The row over every observation comes last, after the stages in stageFields order.
  row("all", -1);
  return csv;
}

// One row per observation, in observation order; writeCalibration passes the evaluation after the
// fit.
std::string residualsCsv(const CalibrationProblem& problem, const Evaluation& evaluation) {
  std::string csv = "run_input,stage,observed,simulated,error_days,status\n";
  for (std::size_t i = 0; i < problem.observations.size(); ++i) {
    const ObservedStage& observed = problem.observations[i];
    const Residual& r = evaluation.residuals[i];
    csv += csvField(problem.siteYears[observed.siteYear].runInputFile) + "," +
           stageFields[observed.stage].name + "," + isoDate(observed.date) + "," +
           stageDateText(r.simulated) + "," + shortest(r.errorDays) + "," + std::string(r.status) +
           "\n";
  }
  return csv;
}

// Header columns follow problem.parameters, and each point's values are formatted by the parameter
// at the same index.
std::string traceCsv(const CalibrationProblem& problem, const CalibrationResult& result) {
  std::string csv = "evaluation,start";
  for (const ParameterRange& range : problem.parameters)
    csv.append(",").append(csvField(range.name));
  csv.append(",rmse_days\n");
  // Evaluations are numbered from 1 in trace order; the start column keeps 0 for the evaluation of
  // the rounded best values.
  long evaluation = 0;
  for (const TracePoint& point : result.trace) {
    csv.append(std::to_string(++evaluation)).append(",").append(std::to_string(point.start));
    for (std::size_t p = 0; p < point.values.size(); ++p)
      csv.append(",").append(formatFieldValue(problem.parameters[p].field, point.values[p]));
    csv.append(",").append(shortest(point.rmse)).append("\n");
  }
  return csv;
}

std::vector<std::string> fittedRunInputNames(const CalibrationProblem& problem) {
  std::map<std::string, int> uses;
  std::vector<std::string> names;
  for (const SiteYear& site : problem.siteYears) {
    names.push_back(std::filesystem::path(site.runInputFile).filename().string());
    ++uses[names.back()];
  }
  for (std::size_t s = 0; s < names.size(); ++s)
    if (uses[names[s]] > 1) names[s] = std::to_string(s + 1) + "-" + names[s];
  return names;
}

std::vector<std::string> calibrationOutputNames(const CalibrationProblem& problem,
                                                FigureFormat figure) {
  // The same four table names writeCalibration writes, then the figure's files and the fitted run
  // inputs; a name changed there must change here too.
  std::vector<std::string> names = {"best.csv", "summary.csv", "residuals.csv", "trace.csv"};
  for (const std::string& name : figureFileNames(calibrationFigure, figure)) names.push_back(name);
  for (const std::string& name : fittedRunInputNames(problem)) names.push_back(name);
  return names;
}

std::string writeCalibration(const OutputFolder& out, const CalibrationProblem& problem,
                             const CalibrationResult& result, FigureFormat figure) {
  // Tables come first, then the run inputs; a write that throws stops everything after it, the
  // figure included.
  writeOutput(out, "best.csv", bestCsv(problem, result));
  writeOutput(out, "summary.csv", summaryCsv(problem, result));
  writeOutput(out, "residuals.csv", residualsCsv(problem, result.after));
  writeOutput(out, "trace.csv", traceCsv(problem, result));
  const std::vector<std::string> names = fittedRunInputNames(problem);
  // Names and site-years share indexes, since fittedRunInputNames keeps the site-year order.
  for (std::size_t s = 0; s < problem.siteYears.size(); ++s)
    writeOutput(out, names[s],
                formatRunInput(fittedRunInput(problem, static_cast<int>(s), result.best)));
  // With no figure asked, there is nothing to report and the result is the empty string.
  if (figure == FigureFormat::none) return {};
  std::string data;
  const std::string script = figureFiles(problem, result, figure, data);
  return drawFigure(out, calibrationFigure, script, data);
}

}  // namespace tarven
