// The calibration on real weather: a twin experiment (observed dates made by
// the model from known values, fitted from other starting values), the same
// fit with any number of threads, stages the model does not date, and the
// faults of the files of a site-year. ThreadSanitizer runs the tests whose
// names hold "Thread" in CI.

#include "calibrate/calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/input_error.h"
#include "analysis/twin_site_years.h"
#include "model/phenology.h"

namespace tarven {
namespace {

const std::map<std::string, double> truth = {{"R1Factor", 0.8}, {"R7Factor", 1.15}};

int stage(const char* name) { return *stageIndex(name); }

// Two fields with wide ranges, started far from the values that made the
// observations.
std::vector<ParameterRange> twoFields() {
  return parseParameterRanges("params.csv",
                              "name,lower,upper,initial\n"
                              "R1Factor,0.5,2,1.6\n"
                              "R7Factor,0.5,2,0.6\n");
}

struct Twin {
  MemoryFileSystem files;
  std::vector<std::string> runInputs;
  CalibrationProblem problem;
  explicit Twin(const std::vector<int>& stages, StageWeights weights = {}) {
    runInputs = testing::putTwinSiteYears(
        "", [&](const std::string& path, const std::string& text) { files.files[path] = text; });
    const std::string csv = testing::twinObservations(files, runInputs, stages, truth);
    if (weights == StageWeights{}) weights.fill(1);
    problem =
        loadCalibrationProblem(files, parseObservations("obs.csv", csv), twoFields(), weights);
  }
};

TEST(Calibration, TwinExperimentRecoversTheDatesOfTheValuesThatMadeThem) {
  Twin twin({stage("r1"), stage("r5"), stage("r7")});
  ASSERT_EQ(twin.problem.siteYears.size(), 3u);
  ASSERT_EQ(twin.problem.observations.size(), 9u);
  CalibrationOptions options;
  options.starts = 4;
  options.maxEvaluations = 600;
  options.threads = 2;
  const CalibrationResult result = calibrate(twin.problem, options);

  EXPECT_GT(result.before.rmse, 3.0) << "the starting run inputs must be off";
  EXPECT_LE(result.bestRmse, 0.5);
  EXPECT_EQ(result.after.rmse, result.bestRmse);
  // the fitted values give every observed date, at every site-year
  for (std::size_t i = 0; i < twin.problem.observations.size(); ++i) {
    SCOPED_TRACE("observation " + std::to_string(i));
    EXPECT_EQ(result.after.residuals[i].errorDays, 0);
    EXPECT_EQ(result.after.residuals[i].status, "reached");
  }
  // ... and the values themselves lie near those that made the dates
  EXPECT_NEAR(result.best[0], 0.8, 0.05);
  EXPECT_NEAR(result.best[1], 1.15, 0.05);
  // every evaluation is in the trace, the best among them
  ASSERT_FALSE(result.trace.empty());
  double lowest = INFINITY;
  for (const TracePoint& point : result.trace) lowest = std::min(lowest, point.rmse);
  EXPECT_EQ(lowest, result.bestRmse);
  EXPECT_LE(result.trace.size(), 600u + 2 * 17u);  // the budget, and the rounding of two values
}

TEST(Calibration, ObjectiveIsTheWeightedRootMeanSquareOfTheDays) {
  StageWeights weights{};
  weights[stage("r1")] = 1;
  weights[stage("r7")] = 3;
  Twin twin({stage("r1"), stage("r7")}, weights);
  const Evaluation before = evaluate(twin.problem, {});
  double squares = 0, sum = 0;
  for (std::size_t i = 0; i < before.residuals.size(); ++i) {
    const double w = twin.problem.observations[i].stage == stage("r7") ? 3 : 1;
    squares += w * before.residuals[i].errorDays * before.residuals[i].errorDays;
    sum += w;
  }
  EXPECT_DOUBLE_EQ(before.rmse, std::sqrt(squares / sum));
  // the values that made the observations fit them exactly
  EXPECT_EQ(evaluate(twin.problem, std::vector<double>{0.8, 1.15}).rmse, 0);
}

TEST(CalibrationThreads, SameFitAndTraceWithAnyNumberOfThreads) {
  Twin twin({stage("r1"), stage("r7")});
  for (CalibrationMethod method : {CalibrationMethod::sbplx, CalibrationMethod::crs2}) {
    SCOPED_TRACE(std::string(methodName(method)));
    CalibrationOptions options;
    options.method = method;
    options.starts = 3;
    options.maxEvaluations = 90;
    options.seed = 42;
    options.threads = 1;
    const CalibrationResult one = calibrate(twin.problem, options);
    for (unsigned threads : {2u, 3u}) {
      options.threads = threads;
      const CalibrationResult many = calibrate(twin.problem, options);
      EXPECT_EQ(many.best, one.best) << threads << " threads";
      EXPECT_EQ(many.bestRmse, one.bestRmse);
      ASSERT_EQ(many.trace.size(), one.trace.size());
      for (std::size_t i = 0; i < one.trace.size(); ++i) {
        EXPECT_EQ(many.trace[i].values, one.trace[i].values) << "evaluation " << i;
        EXPECT_EQ(many.trace[i].rmse, one.trace[i].rmse);
      }
    }
  }
}

TEST(Calibration, EvaluationsStayWithinTheBudget) {
  Twin twin({stage("r1")});
  for (CalibrationMethod method : {CalibrationMethod::sbplx, CalibrationMethod::crs2}) {
    CalibrationOptions options;
    options.method = method;
    options.starts = 10;
    options.maxEvaluations = 5;  // fewer than the starts
    const CalibrationResult result = calibrate(twin.problem, options);
    const auto searched = std::count_if(result.trace.begin(), result.trace.end(),
                                        [](const TracePoint& point) { return point.start > 0; });
    EXPECT_LE(searched, 5) << methodName(method);
    EXPECT_GE(searched, 1);
  }
}

TEST(Calibration, LatinHypercubeHasOnePointPerStratumInEveryDimension) {
  const auto cube = latinHypercube(7, 3, 5);
  ASSERT_EQ(cube.size(), 7u);
  for (int d = 0; d < 3; ++d) {
    std::vector<int> count(7, 0);
    for (const auto& point : cube) {
      ASSERT_GE(point[d], 0.0);
      ASSERT_LT(point[d], 1.0);
      ++count[static_cast<int>(point[d] * 7)];
    }
    EXPECT_EQ(count, std::vector<int>(7, 1)) << "dimension " << d;
  }
  EXPECT_EQ(latinHypercube(7, 3, 5), cube);
  EXPECT_NE(latinHypercube(7, 3, 6), cube);
}

// Stages whose model date is not the stage's count with a finite penalty and
// are flagged, never as a fit: R3.5 under the S3 option, which the model
// leaves undated, and R7 when its phase makes no progress (a photoperiod
// switch of 2), which the model dates on the last record.
TEST(Calibration, StageTheModelDoesNotReachCountsWithAFinitePenalty) {
  struct Case {
    const char* what;
    std::function<void(RunInput&)> change;
    const char* observed;  // an observations row
    int observedDoy;
    const char* status;
  };
  const Case cases[] = {
      {"not dated",
       [](RunInput& in) {
         in.paramOption = -88;
         in.R35Fraction = -99;
       },
       "r.txt,r35,2015-07-10", 191, "not_dated"},
      {"not reached", [](RunInput& in) { in.photoSwitchR7 = 2; }, "r.txt,r7,2015-09-01", 244,
       "not_reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.files["w.txt"] =
        testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / "NEWYORK_2015.txt");
    RunInput input = testing::twinRunInput("w.txt");
    c.change(input);
    files.files["r.txt"] = formatRunInput(input);
    StageWeights weights;
    weights.fill(1);
    const CalibrationProblem problem = loadCalibrationProblem(
        files,
        parseObservations("obs.csv", "run_input,stage,date\nr.txt,r1,2015-06-15\n" +
                                         std::string(c.observed) + "\n"),
        twoFields(), weights);
    const Evaluation evaluation = evaluate(problem, std::vector<double>{1.0, 1.0});
    ASSERT_EQ(evaluation.residuals.size(), 2u);
    EXPECT_FALSE(evaluation.residuals[0].flagged());
    const Residual& r = evaluation.residuals[1];
    EXPECT_TRUE(r.flagged());
    EXPECT_EQ(r.status, c.status);
    // days from the observed date to the last weather record, and the penalty
    EXPECT_EQ(r.errorDays, (365 - c.observedDoy) + stageMissedPenaltyDays);
    EXPECT_TRUE(std::isfinite(evaluation.rmse));
    const double e0 = evaluation.residuals[0].errorDays;
    EXPECT_DOUBLE_EQ(evaluation.rmse, std::sqrt((e0 * e0 + r.errorDays * r.errorDays) / 2));
  }
}

TEST(Calibration, SiteYearsThatCannotBeReadWholeStopTheCalibration) {
  const std::string weather =
      testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / "NEWYORK_2015.txt");
  std::size_t cut = 0;  // after the header's 4 lines and 182 daily records
  for (int line = 0; line < 4 + 182; ++line) cut = weather.find('\n', cut) + 1;
  const std::string shortWeather = weather.substr(0, cut);
  const std::string run = formatRunInput(testing::twinRunInput("w.txt"));
  std::string typo = run;
  typo.replace(typo.find("R7Rmax 0.016") + 7, 1, "O");
  const TextPosition where = textPosition(typo, typo.find("O.016"));
  const std::string typoPlace =
      "r.txt:" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": error: ";
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no run input",
       {{"w.txt", weather}},
       "obs.csv:2: error: run input file 'r.txt' cannot be read"},
      {"no weather file",
       {{"r.txt", run}},
       "r.txt: error: its weather file 'w.txt' cannot be read"},
      {"a typo in the run input",
       {{"r.txt", typo}, {"w.txt", weather}},
       typoPlace + "token 119 (R7Rmax) should be a real number"},
      {"a weather file cut short",
       {{"r.txt", run}, {"w.txt", shortWeather}},
       "w.txt:186:50: error: the file holds 182 records, fewer than the 365"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.files = c.files;
    StageWeights weights;
    weights.fill(1);
    try {
      loadCalibrationProblem(
          files, parseObservations("obs.csv", "run_input,stage,date\nr.txt,r1,2015-06-20\n"),
          twoFields(), weights);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
    }
  }
}

TEST(Calibration, ObservedDateOutsideTheWeatherIsAnInputError) {
  MemoryFileSystem files;
  files.files["w.txt"] =
      testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / "NEWYORK_2015.txt");
  files.files["r.txt"] = formatRunInput(testing::twinRunInput("w.txt"));
  StageWeights weights;
  weights.fill(1);
  try {
    loadCalibrationProblem(
        files,
        parseObservations("obs.csv",
                          "run_input,stage,date\nr.txt,r1,2015-06-20\nr.txt,r7,2014-09-01\n"),
        twoFields(), weights);
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "obs.csv:3:10: error: 2014-09-01 lies outside the weather of r.txt (w.txt: "
                 "2015-01-01 to 2015-12-31)");
  }
  // a stage left out by its weight of 0 leaves no observation to fit
  weights.fill(0);
  EXPECT_THROW(
      loadCalibrationProblem(
          files, parseObservations("obs.csv", "run_input,stage,date\nr.txt,r1,2015-06-20\n"),
          twoFields(), weights),
      InputError);
}

}  // namespace
}  // namespace tarven
