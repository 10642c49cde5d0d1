#pragma once
// Calibration of run input fields against observed stage dates: the runs of
// several site-years share the values of the fields being fitted, and the
// fit minimises the root mean square error in days of the simulated dates
// over all observations (weighted per stage when asked). Stage dates are
// whole days, so the error is a step function of the fields: only
// derivative-free methods of NLopt are used.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_tables.h"
#include "analysis/site_files.h"
#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"

namespace tarven {

// One run input and its weather, read and parsed once.
struct SiteYear {
  std::string runInputFile;  // as the observations name it
  RunInput input;
  Weather weather;
  CalendarDate firstDay, lastDay;  // dates of the first and last weather record
};

// One observation as the fit counts it.
struct ObservedStage {
  int siteYear = 0;  // index in CalibrationProblem::siteYears
  int stage = 0;     // index in stageFields
  CalendarDate date;
  double weight = 1;
  int line = 0;  // where it stands in the observations file
};

struct CalibrationProblem {
  std::vector<SiteYear> siteYears;  // in the order of their first observation
  std::vector<ObservedStage> observations;
  std::vector<ParameterRange> parameters;
};

// Weights of the stages in the error (1 for each by default); a stage not
// counted has weight 0 and its observations are left out.
using StageWeights = std::array<double, stageFields.size()>;

// The weight of each stage from the lists of --stages (r1,r7: only these
// count, with weight 1; empty: every stage) and --weights (r1=2,r7=1);
// UsageError for an unknown stage or a weight that is not positive.
StageWeights stageWeights(std::string_view stages, std::string_view weights);

// The problem of the observations: the run input of every site-year they
// name and its weather, taken from `sites` once each (a run input named
// twice is one site-year), in the order of their first observation. Throws
// RunFailure when a run input or its weather is not there whole; InputError
// (at the date) for an observed date outside the days of its weather, and
// (at the header) when no observation is left to fit.
CalibrationProblem calibrationProblem(const ObservationTable& observations,
                                      std::vector<ParameterRange> parameters,
                                      const StageWeights& weights, const SiteYearSource& sites);
// The same with the run inputs and weather files read through `files`.
CalibrationProblem loadCalibrationProblem(FileSystem& files, const ObservationTable& observations,
                                          std::vector<ParameterRange> parameters,
                                          const StageWeights& weights);

// Days added to the error of a stage the model does not reach (or dates
// before the stage it starts from, or does not date at all), beyond the days
// from the observed date to the end of the weather: the error stays finite,
// and every reached stage is a better fit than no stage.
inline constexpr double stageMissedPenaltyDays = 30;

// The fit of one observation.
struct Residual {
  StageDate simulated;      // the model's date of the stage (all 0 when not dated)
  std::string_view status;  // "reached", or why the date is not the stage's
  double errorDays = 0;     // simulated minus observed, or the penalty when not reached
  bool flagged() const { return status != "reached"; }
};

struct Evaluation {
  double rmse = 0;                  // days, weighted per stage
  std::vector<Residual> residuals;  // in the order of the observations
};

// The runs of every site-year with the fields of the parameters set to
// `values` (one per parameter; empty: the run inputs as they are), on up to
// `threads` threads (0: all cores). The sum of the error runs in the order
// of the observations, so the result does not depend on the threads.
Evaluation evaluate(const CalibrationProblem& problem, std::span<const double> values,
                    unsigned threads = 1);

// The run input of a site-year with `values` put in.
RunInput fittedRunInput(const CalibrationProblem& problem, int siteYear,
                        std::span<const double> values);

enum class CalibrationMethod {
  sbplx,  // LN_SBPLX from several starting points (the first from the initial values, when
          // given; the others from a Latin hypercube)
  crs2,   // GN_CRS2_LM, a global search over the whole box
};
std::string_view methodName(CalibrationMethod method);  // "LN_SBPLX", "GN_CRS2_LM"

struct CalibrationOptions {
  CalibrationMethod method = CalibrationMethod::sbplx;
  int starts = 10;          // starting points of LN_SBPLX
  long maxEvaluations = 0;  // over all starts; 0: defaultEvaluations
  std::uint64_t seed = 1;   // of the Latin hypercube and of GN_CRS2_LM
  unsigned threads = 0;     // 0: all cores
};

// The evaluations allowed when none are given: 100 × (parameters + 1) per start
// of LN_SBPLX, 1,000 × (parameters + 1) for GN_CRS2_LM.
long defaultEvaluations(const CalibrationOptions& options, std::size_t parameters);

// The starts of LN_SBPLX made with `budget` evaluations: as many as asked,
// but no more than the evaluations, so that each start has one at least.
int startsUsed(const CalibrationOptions& options, long budget);

// One evaluation of the objective.
struct TracePoint {
  int start = 0;               // from 1; 0 for the rounding of the best values
  std::vector<double> values;  // the values the fields held
  double rmse = 0;
};

struct CalibrationResult {
  std::vector<double> best;  // the values of the best fit, as the fields hold them
  double bestRmse = 0;
  int bestStart = 0;
  std::vector<TracePoint> trace;  // every evaluation, by start and then in order
  Evaluation before;              // the run inputs as they are
  Evaluation after;               // with the best values
};

// Called now and then from any thread (never two at once): evaluations done,
// the most that may be done, and the best RMSE so far.
using CalibrationProgress = std::function<void(long done, long budget, double bestRmse)>;

// The fit. The best values are then rounded to as few significant digits
// as keep the error as low (0.8 rather than 0.8009375346576535). The same problem, options and seed
// give the same result whatever the number of threads: the starts of LN_SBPLX run side by side on
// the threads, each on its own, and GN_CRS2_LM spreads the site-years of each evaluation over them.
CalibrationResult calibrate(const CalibrationProblem& problem, const CalibrationOptions& options,
                            const CalibrationProgress& progress = {});

// Latin hypercube of `points` points in the unit cube of `dimensions`
// dimensions: in each dimension one point per stratum of width 1/points.
std::vector<std::vector<double>> latinHypercube(int points, int dimensions, std::uint64_t seed);

}  // namespace tarven
