// The site-years of an analysis handed over in memory: the same problems as
// from their files, and the same failures when one is missing or broken.

#include "analysis/site_files.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/input_error.h"
#include "analysis/twin_site_years.h"
#include "calibrate/calibration.h"
#include "sensitivity/sensitivity.h"

namespace tarven {
namespace {

// Three site-years written into a memory file system, with the same run inputs and weather parsed
// into a GivenSiteYears. A test can then build one problem from the files and one from memory and
// compare them.
struct TwinFiles {
  MemoryFileSystem files;
  std::vector<std::string> runInputs;
  GivenSiteYears given;  // the same run inputs and weather, parsed
  TwinFiles() {
    // An empty folder keeps the paths bare, so runInputs holds plain file names and each run input
    // names its weather file without a folder.
    runInputs = testing::putTwinSiteYears(
        "", [&](const std::string& path, const std::string& text) { files.files[path] = text; });
    for (const std::string& name : runInputs) {
      const RunInput input = loadRunInput(files, name).input;
      given.runInputs[name] = input;
      // The weather is keyed by the name that the run input gives its weather file.
      given.weather[input.weatherFile] = loadWeather(files, input.weatherFile).weather;
    }
  }
};

// Two fields, each varied between 0.5 and 2; each call parses the table anew.
std::vector<ParameterRange> ranges() {
  return parseParameterRanges("p.csv", "name,lower,upper\nR1Factor,0.5,2\nR7Factor,0.5,2\n");
}

TEST(GivenSiteYears, MakeTheProblemsTheirFilesMake) {
  TwinFiles twin;
  // The observations are the model's own r1 dates with R1Factor set to 0.8, so other values miss
  // them and rmse is above 0.
  const ObservationTable observations = parseObservations(
      "obs.csv", testing::twinObservations(twin.files, twin.runInputs, {*stageIndex("r1")},
                                           {{"R1Factor", 0.8}}));
  StageWeights weights;
  weights.fill(1);
  const CalibrationProblem fromFiles =
      loadCalibrationProblem(twin.files, observations, ranges(), weights);
  const CalibrationProblem fromMemory =
      calibrationProblem(observations, ranges(), weights, givenSiteYears(twin.given));
  ASSERT_EQ(fromMemory.siteYears.size(), fromFiles.siteYears.size());
  // formatRunInput turns each whole run input into one text, so every field is compared at once.
  for (std::size_t s = 0; s < fromFiles.siteYears.size(); ++s)
    EXPECT_EQ(formatRunInput(fromMemory.siteYears[s].input),
              formatRunInput(fromFiles.siteYears[s].input));
  // One value per range, in the order of ranges(): R1Factor 0.9 and R7Factor 1.2.
  const std::vector<double> values = {0.9, 1.2};
  const Evaluation a = evaluate(fromFiles, values), b = evaluate(fromMemory, values);
  // The rmse values must be equal, not just close: both problems must do the same arithmetic.
  EXPECT_EQ(a.rmse, b.rmse);
  EXPECT_GT(a.rmse, 0);

  const std::vector<SensitivityOutput> outputs = parseOutputs("r1,r7,vstage_r7");
  const SensitivityProblem baseFromFiles =
      loadSensitivityProblem(twin.files, twin.runInputs[0], ranges(), outputs);
  const SensitivityProblem baseFromMemory =
      sensitivityProblem(twin.runInputs[0], ranges(), outputs, givenSiteYears(twin.given));
  // what is not given comes from the files, when they are asked
  GivenSiteYears runInputsOnly = twin.given;
  // With the weather map empty, the weather has to come from siteYearFiles; the last day's tmax
  // serves as a sample of it.
  runInputsOnly.weather.clear();
  const SensitivityProblem weatherFromFiles =
      sensitivityProblem(twin.runInputs[0], ranges(), outputs,
                         givenSiteYears(runInputsOnly, siteYearFiles(twin.files)));
  EXPECT_EQ(weatherFromFiles.weather.days.back().tmax, baseFromFiles.weather.days.back().tmax);
  // Three points of two coordinates each: (0, 0), (0.3, 0.7) and (1, 1).
  const std::vector<double> points = {0, 0, 0.3, 0.7, 1, 1};
  const std::vector<double> x = runDesign(baseFromMemory, points, 1),
                            y = runDesign(baseFromFiles, points, 1);
  ASSERT_EQ(x.size(), y.size());
  for (std::size_t i = 0; i < x.size(); ++i)  // NaN where a run does not reach the stage
    EXPECT_TRUE(x[i] == y[i] || (std::isnan(x[i]) && std::isnan(y[i]))) << i;
}

// Each case removes or breaks one part of the given site-years. Building the calibration problem
// must then throw a RunFailure carrying the message that a missing or broken file gives.
TEST(GivenSiteYears, MissingOrBrokenOnesFailAsTheirFilesWould) {
  TwinFiles twin;
  const std::string name = twin.runInputs[0];
  const std::string weatherFile = twin.given.runInputs[name].weatherFile;
  struct Case {
    const char* what;
    std::function<void(GivenSiteYears&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"no run input", [&](GivenSiteYears& g) { g.runInputs.clear(); },
       "obs.csv:2: error: run input file '" + name + "' cannot be read"},
      {"no weather", [&](GivenSiteYears& g) { g.weather.clear(); },
       name + ": error: its weather file '" + weatherFile + "' cannot be read"},
      {"a last record without a date",
       [&](GivenSiteYears& g) { g.weather[weatherFile].days.back().month = 13; },
       weatherFile + ": error: record 365 holds no date of the calendar"},
  };
  StageWeights weights;
  weights.fill(1);
  const ObservationTable observations =
      parseObservations("obs.csv", "run_input,stage,date\n" + name + ",r1,2013-06-20\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes its own copy, so no change carries over into the next case.
    GivenSiteYears given = twin.given;
    c.change(given);
    try {
      calibrationProblem(observations, ranges(), weights, givenSiteYears(given));
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace tarven
