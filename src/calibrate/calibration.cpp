/*
 * Calibration core. It builds the problem from observations, with one site-year per distinct run
 * input. It scores field values by simulating every site-year and taking the weighted root mean
 * square of the errors in days. It searches the unit cube of the parameter ranges with NLopt,
 * either as one GN_CRS2_LM search or as several LN_SBPLX searches run side by side. Each Search
 * keeps its own trace and best point, and shares only an atomic count, a lock and the overall best
 * used for progress. The best point is then rounded to the fewest digits that keep its error and
 * evaluated once more for the residuals.
 */
#include "calibrate/calibration.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <nlopt.hpp>
#include <random>
#include <utility>

#include "analysis/input_error.h"
#include "calibrate/fields.h"
#include "cli/command_line.h"
#include "model/run_many.h"
#include "report/format.h"

namespace tarven {

namespace {

CalendarDate calendarDate(const WeatherDay& day) { return {day.year, day.month, day.day}; }

// front() and back() of the weather days are used, so the weather returned must hold at least one
// day. The message is the one used when the run input cannot be read.
SiteYear loadSiteYear(const SiteYearSource& sites, const std::string& runInputFile,
                      const std::string& observationsFile, int line) {
  SiteYear site;
  site.runInputFile = runInputFile;
  site.input = sites.runInput(runInputFile, observationsFile + ":" + std::to_string(line) +
                                                ": error: run input file '" + runInputFile +
                                                "' cannot be read");
  site.weather = sites.weather(site.input.weatherFile, runInputFile);
  site.firstDay = calendarDate(site.weather.days.front());
  site.lastDay = calendarDate(site.weather.days.back());
  return site;
}

}  // namespace

StageWeights stageWeights(std::string_view stages, std::string_view weights) {
  StageWeights result;
  // With no --stages every stage counts with weight 1. Otherwise all stages start at 0 and only
  // the listed ones are set to 1.
  result.fill(stages.empty() ? 1.0 : 0.0);
  for (const std::string& name : splitList(stages)) {
    const auto stage = stageIndex(name);
    if (!stage)
      throw UsageError("--stages: unknown stage '" + name + "' (the stages are " + stageNameList() +
                       ")");
    result[*stage] = 1;
  }
  // A weight changes only a stage already counted. So --stages r1 --weights r1=2,r7=3 gives r1 a
  // weight of 2 and leaves r7 at 0.
  for (const std::string& item : splitList(weights)) {
    const auto equals = item.find('=');
    const auto stage = stageIndex(item.substr(0, equals));
    // An item without '=' yields no weight and throws, as does a zero or negative weight.
    const auto weight =
        equals == std::string::npos ? std::nullopt : parseNumber(item.substr(equals + 1));
    if (!stage || !weight || *weight <= 0)
      throw UsageError("--weights: '" + item +
                       "' is not STAGE=WEIGHT with a known stage and a positive weight");
    if (result[*stage] > 0) result[*stage] = *weight;
  }
  return result;
}

CalibrationProblem loadCalibrationProblem(FileSystem& files, const ObservationTable& observations,
                                          std::vector<ParameterRange> parameters,
                                          const StageWeights& weights) {
  return calibrationProblem(observations, std::move(parameters), weights, siteYearFiles(files));
}

CalibrationProblem calibrationProblem(const ObservationTable& observations,
                                      std::vector<ParameterRange> parameters,
                                      const StageWeights& weights, const SiteYearSource& sites) {
  CalibrationProblem problem;
  problem.parameters = std::move(parameters);
  // Maps each run input name to its index in siteYears. A run input is loaded once, however many
  // observations name it, and site-years keep the order of first appearance.
  std::map<std::string, int> siteYearOf;
  for (const Observation& row : observations.rows) {
    // Observations of uncounted stages are skipped before loading, so a run input observed only at
    // such stages is never read.
    if (!(weights[row.stage] > 0)) continue;
    auto found = siteYearOf.find(row.runInput);
    if (found == siteYearOf.end()) {
      problem.siteYears.push_back(
          loadSiteYear(sites, row.runInput, observations.fileName, row.line));
      found =
          siteYearOf.emplace(row.runInput, static_cast<int>(problem.siteYears.size()) - 1).first;
    }
    const SiteYear& site = problem.siteYears[found->second];
    const long long day = daysSinceEpoch(row.date);
    // The observed date must lie within the weather's first and last day, both inclusive, compared
    // as day counts.
    if (day < daysSinceEpoch(site.firstDay) || day > daysSinceEpoch(site.lastDay))
      throw InputError(observations.fileName, row.line, row.dateColumn,
                       isoDate(row.date) + " lies outside the weather of " + row.runInput + " (" +
                           site.input.weatherFile + ": " + isoDate(site.firstDay) + " to " +
                           isoDate(site.lastDay) + ")");
    problem.observations.push_back(
        {found->second, row.stage, row.date, weights[row.stage], row.line});
  }
  // This also catches a table whose rows all name uncounted stages.
  if (problem.observations.empty())
    throw InputError(observations.fileName, 1, 1, "no observation of the stages counted");
  return problem;
}

RunInput fittedRunInput(const CalibrationProblem& problem, int siteYear,
                        std::span<const double> values) {
  // Copies the site-year's input and overwrites each fitted field in turn. values is indexed like
  // problem.parameters. An empty span returns the input as read, which is how the "before"
  // evaluation is made.
  RunInput input = problem.siteYears[siteYear].input;
  for (std::size_t p = 0; p < values.size(); ++p)
    setRunInputField(input, problem.parameters[p].field, values[p]);
  return input;
}

Evaluation evaluate(const CalibrationProblem& problem, std::span<const double> values,
                    unsigned threads) {
  Evaluation evaluation;
  evaluation.residuals.resize(problem.observations.size());
  // Each task simulates one site-year and writes only the residuals of that site-year's
  // observations. No two tasks write the same element. Each task scans all observations to find
  // its own.
  forEachOnThreads(problem.siteYears.size(), threads, [&](std::size_t s) {
    const SiteYear& site = problem.siteYears[s];
    const RunInput input = fittedRunInput(problem, static_cast<int>(s), values);
    const SimulatedRun run = simulateRun(input, site.weather);
    const auto status = stageStatusTexts(input, run);
    for (std::size_t i = 0; i < problem.observations.size(); ++i) {
      const ObservedStage& observed = problem.observations[i];
      if (observed.siteYear != static_cast<int>(s)) continue;
      Residual& residual = evaluation.residuals[i];
      residual.simulated = run.season.calendar.*stageFields[observed.stage].date;
      residual.status = status[observed.stage];
      const CalendarDate simulated{residual.simulated.year, residual.simulated.month,
                                   residual.simulated.day};
      // A stage whose status is not flagged but whose simulated date is not countable becomes
      // not_dated before errorDays is chosen. The flagged() test just below reads that new status,
      // and daysSinceEpoch is only given countable dates.
      if (!residual.flagged() && !isCountableDate(simulated)) residual.status = "not_dated";
      // For a flagged stage, the error is the days from the observation to the last weather day
      // plus stageMissedPenaltyDays. For example, observed 2020-08-01 with weather ending
      // 2020-10-31 gives 91 plus the penalty. Otherwise it is simulated minus observed, so
      // simulated 2020-08-05 gives +4 (late).
      residual.errorDays =
          residual.flagged()
              ? static_cast<double>(daysSinceEpoch(site.lastDay) - daysSinceEpoch(observed.date)) +
                    stageMissedPenaltyDays
              : static_cast<double>(daysSinceEpoch(simulated) - daysSinceEpoch(observed.date));
    }
  });
  // rmse = sqrt(sum of w*e*e / sum of w). For example, weights 2 and 1 with errors 3 and -6 give
  // (18 + 36) / 3 = 18, so the rmse is about 4.24. The problem always holds at least one
  // observation with positive weight.
  double sum = 0, weights = 0;
  for (std::size_t i = 0; i < problem.observations.size(); ++i) {
    const double e = evaluation.residuals[i].errorDays;
    sum += problem.observations[i].weight * e * e;
    weights += problem.observations[i].weight;
  }
  evaluation.rmse = std::sqrt(sum / weights);
  return evaluation;
}

int startsUsed(const CalibrationOptions& options, long budget) {
  // The number of starts is capped at the budget, so each start can get at least one evaluation,
  // and held within 1..1000000. For example, 10 starts with a budget of 4 give 4.
  return static_cast<int>(std::clamp<long>(std::min<long>(options.starts, budget), 1, 1000000));
}

std::string_view methodName(CalibrationMethod method) {
  return method == CalibrationMethod::crs2 ? "GN_CRS2_LM" : "LN_SBPLX";
}

// The default is 100 x (fields + 1) per start. It is multiplied by the starts (at least 1) for
// LN_SBPLX, or by 10 for crs2. With 2 fields and 5 starts: 1500 for sbplx and 3000 for crs2.
long defaultEvaluations(const CalibrationOptions& options, std::size_t parameters) {
  const long perStart = 100 * (static_cast<long>(parameters) + 1);
  return options.method == CalibrationMethod::crs2 ? 10 * perStart
                                                   : perStart * std::max(1, options.starts);
}

namespace {

// A uniform real in [0, 1) from the top 53 bits of one draw, the same on
// every platform.
double unitDraw(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-53; }

}  // namespace

// Each dimension is cut into `points` equal strata, and a shuffled order gives each point its own
// stratum, with a uniform jitter inside it. With 4 points, each dimension has exactly one value in
// each of [0,.25), [.25,.5), [.5,.75) and [.75,1). Only raw mt19937_64 draws are used, so a seed
// gives the same cube everywhere.
std::vector<std::vector<double>> latinHypercube(int points, int dimensions, std::uint64_t seed) {
  std::mt19937_64 bits(seed);
  std::vector<std::vector<double>> cube(points, std::vector<double>(dimensions));
  std::vector<int> strata(points);
  for (int d = 0; d < dimensions; ++d) {
    for (int i = 0; i < points; ++i) strata[i] = i;
    for (int i = points - 1; i > 0; --i)  // Fisher-Yates, with draws of the same meaning anywhere
      std::swap(strata[i], strata[bits() % static_cast<std::uint64_t>(i + 1)]);
    for (int i = 0; i < points; ++i) cube[i][d] = (strata[i] + unitDraw(bits)) / points;
  }
  return cube;
}

namespace {

// The evaluations of one search (one start of LN_SBPLX, or GN_CRS2_LM).
struct Search {
  // A non-owning pointer set by newSearch in calibrate; the problem outlives every search.
  const CalibrationProblem* problem = nullptr;
  int start = 0;
  unsigned threads = 1;  // for the site-years of each evaluation
  // Every evaluation of this search, in order, tagged with its start number.
  std::vector<TracePoint> trace;
  std::vector<double> best;
  double bestRmse = std::numeric_limits<double>::infinity();
  // shared by the searches that run side by side
  std::atomic<long>* done = nullptr;
  long budget = 0;
  std::mutex* progressLock = nullptr;
  // The lowest error of any search so far. It is read and written only under progressLock.
  double* overallBest = nullptr;
  const CalibrationProgress* progress = nullptr;
};

// The fields' values at a point of the unit cube of the parameter ranges.
std::vector<double> valuesAt(const CalibrationProblem& problem, const std::vector<double>& unit) {
  // Each unit coordinate is clamped to [0, 1], mapped linearly onto its range and passed through
  // storedFieldValue. For example, lower 0.5, upper 1.5 and u = 0.3 give 0.8.
  std::vector<double> values(unit.size());
  for (std::size_t p = 0; p < unit.size(); ++p) {
    const ParameterRange& range = problem.parameters[p];
    const double u = std::clamp(unit[p], 0.0, 1.0);
    values[p] = storedFieldValue(range.field, range.lower + u * (range.upper - range.lower));
  }
  return values;
}

double searchObjective(const std::vector<double>& unit, std::vector<double>& /*gradient*/,
                       void* data) {
  // data is the Search registered in runSearch. Each search has its own, so best and trace need no
  // lock; only the shared fields are guarded.
  Search& search = *static_cast<Search*>(data);
  std::vector<double> values = valuesAt(*search.problem, unit);
  const double rmse = evaluate(*search.problem, values, search.threads).rmse;
  // The strict comparison keeps the first evaluation that reached a given error.
  if (rmse < search.bestRmse) {
    search.bestRmse = rmse;
    search.best = values;
  }
  search.trace.push_back({search.start, std::move(values), rmse});
  // fetch_add returns the count before the increment, so adding 1 gives this evaluation's number.
  const long done = search.done->fetch_add(1) + 1;
  // The lock is held through the progress call, so reports from parallel searches never
  // interleave. An empty progress function is skipped.
  const std::lock_guard<std::mutex> lock(*search.progressLock);
  *search.overallBest = std::min(*search.overallBest, rmse);
  if (*search.progress) (*search.progress)(done, search.budget, *search.overallBest);
  return rmse;
}

void runSearch(nlopt::opt& optimizer, Search& search, std::vector<double> start) {
  // Every search works in the unit cube, and valuesAt maps its points back to field values.
  optimizer.set_lower_bounds(0.0);
  optimizer.set_upper_bounds(1.0);
  optimizer.set_min_objective(searchObjective, &search);
  optimizer.set_stopval(0.0);  // no fit is better than one without error
  // A change below 1e-6 of a unit coordinate, a millionth of the range, ends the search.
  optimizer.set_xtol_abs(1e-6);
  double rmse = 0;
  try {
    // The result code and rmse are not used, since the best point is taken from the Search. NLopt
    // errors other than roundoff_limited propagate to the caller.
    optimizer.optimize(start, rmse);
  } catch (const nlopt::roundoff_limited&) {
    // the search went as far as the precision allows; its best point stands
  }
}

// A value with `digits` significant decimal digits.
double roundedTo(double value, int digits) {
  // Prints with %.*g and reads the text back. For example, 0.8009375 at 1 digit prints "0.8" and
  // returns 0.8.
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return std::strtod(text, nullptr);
}

// The best values with as few significant digits as keep the error as low:
// a fitted 0.8 rather than 0.8009375346576535, since the dates are whole
// days. Each value in turn, from one digit up; these evaluations join the
// trace as start 0.
void roundBest(const CalibrationProblem& problem, unsigned threads, CalibrationResult& result) {
  // For each parameter, tries 1 to 17 digits. It stops when the rounded value equals the current
  // one, skips values outside the bounds, and accepts the first that does not raise the error
  // (<=). An accepted value stays in place while later parameters are tried.
  for (std::size_t p = 0; p < result.best.size(); ++p) {
    const ParameterRange& range = problem.parameters[p];
    for (int digits = 1; digits <= 17; ++digits) {
      const double value = storedFieldValue(range.field, roundedTo(result.best[p], digits));
      if (value == result.best[p]) break;
      if (value < range.lower || value > range.upper) continue;
      std::vector<double> candidate = result.best;
      candidate[p] = value;
      // These evaluations are not counted in the shared done count or reported to progress, so
      // they come on top of the budget.
      const double rmse = evaluate(problem, candidate, threads).rmse;
      result.trace.push_back({0, candidate, rmse});
      if (rmse <= result.bestRmse) {
        result.best = std::move(candidate);
        result.bestRmse = rmse;
        break;
      }
    }
  }
}

}  // namespace

CalibrationResult calibrate(const CalibrationProblem& problem, const CalibrationOptions& options,
                            const CalibrationProgress& progress) {
  const int k = static_cast<int>(problem.parameters.size());
  // A thread count of 0 means defaultThreadCount().
  const unsigned threads = options.threads == 0 ? defaultThreadCount() : options.threads;
  const long budget = options.maxEvaluations > 0
                          ? options.maxEvaluations
                          : defaultEvaluations(options, problem.parameters.size());
  CalibrationResult result;
  // Empty values evaluate the inputs as read.
  result.before = evaluate(problem, {}, threads);

  std::atomic<long> done{0};
  std::mutex progressLock;
  double overallBest = std::numeric_limits<double>::infinity();
  const auto newSearch = [&](int start, unsigned searchThreads) {
    Search search;
    search.problem = &problem;
    search.start = start;
    search.threads = searchThreads;
    search.done = &done;
    search.budget = budget;
    search.progressLock = &progressLock;
    search.overallBest = &overallBest;
    search.progress = &progress;
    return search;
  };

  std::vector<Search> searches;
  if (options.method == CalibrationMethod::crs2) {
    // A single crs2 search gets every thread, spread over the site-years of each evaluation.
    searches.push_back(newSearch(1, threads));
    nlopt::opt optimizer(nlopt::GN_CRS2_LM, k);
    // set_maxeval takes an int, so a larger budget is cut to int's maximum.
    optimizer.set_maxeval(
        static_cast<int>(std::min<long>(budget, std::numeric_limits<int>::max())));
    // Seeds NLopt's random numbers, so a seed repeats the same crs2 search.
    nlopt::srand(options.seed);
    // The start is the middle of each range, or the initial value's place in it. For example,
    // lower 0, upper 10 and initial 2.5 give 0.25.
    std::vector<double> middle(k, 0.5);
    for (int p = 0; p < k; ++p)
      if (problem.parameters[p].initial) {
        const ParameterRange& range = problem.parameters[p];
        middle[p] = (*range.initial - range.lower) / (range.upper - range.lower);
      }
    runSearch(optimizer, searches.front(), middle);
  } else {
    const int starts = startsUsed(options, budget);
    // The first start from the initial values (the middle of the range
    // where none is given) when any is given; the others from a Latin
    // hypercube.
    const bool fromInitial =
        std::any_of(problem.parameters.begin(), problem.parameters.end(),
                    [](const ParameterRange& r) { return r.initial.has_value(); });
    // The hypercube supplies only the starts not taken by the initial point. With one start and an
    // initial value it is empty.
    std::vector<std::vector<double>> points =
        latinHypercube(starts - (fromInitial ? 1 : 0), k, options.seed);
    if (fromInitial) {
      std::vector<double> initial(k, 0.5);
      for (int p = 0; p < k; ++p) {
        const ParameterRange& range = problem.parameters[p];
        if (range.initial)
          initial[p] = (*range.initial - range.lower) / (range.upper - range.lower);
      }
      points.insert(points.begin(), initial);
    }
    // Up to one search per thread runs at once, and each gets the threads left over for its
    // site-years. With 8 threads and 3 starts that is 3 searches of 2 threads each; with 8 threads
    // and 20 starts, 8 searches of 1 thread each.
    const unsigned sideBySide = std::min<unsigned>(threads, static_cast<unsigned>(starts));
    const unsigned perSearch = std::max(1u, threads / sideBySide);
    // All Search objects exist before any thread starts, so the vector never reallocates while a
    // search holds a pointer to its element.
    for (int s = 0; s < starts; ++s) searches.push_back(newSearch(s + 1, perSearch));
    forEachOnThreads(static_cast<std::size_t>(starts), sideBySide, [&](std::size_t s) {
      // Splits the budget, giving the remainder to the first starts. A budget of 10 over 3 starts
      // gives 4, 3 and 3.
      const long share = budget / starts + (static_cast<long>(s) < budget % starts ? 1 : 0);
      nlopt::opt optimizer(nlopt::LN_SBPLX, k);
      optimizer.set_maxeval(
          static_cast<int>(std::clamp<long>(share, 1, std::numeric_limits<int>::max())));
      // The first step is a quarter of each range in unit coordinates.
      optimizer.set_initial_step(0.25);
      runSearch(optimizer, searches[s], points[s]);
    });
  }

  // The best fit: the lowest error, the first start to reach it, its first
  // evaluation that did.
  const Search* best = nullptr;
  // A search with no evaluation is skipped. The strict < keeps the lowest start number on a tie.
  for (const Search& search : searches) {
    if (search.best.empty()) continue;
    if (!best || search.bestRmse < best->bestRmse) best = &search;
  }
  // The trace is gathered search by search in start order, not in the order the evaluations
  // happened.
  for (Search& search : searches)
    for (TracePoint& point : search.trace) result.trace.push_back(std::move(point));
  if (!best) throw std::runtime_error("the calibration made no evaluation");
  result.best = best->best;
  result.bestRmse = best->bestRmse;
  result.bestStart = best->start;
  // Rounding runs after the trace is gathered, so its evaluations follow those of the searches as
  // start 0.
  roundBest(problem, threads, result);
  // The residuals reported are those of the rounded best values.
  result.after = evaluate(problem, result.best, threads);
  return result;
}

}  // namespace tarven
