// One run from files, on files held in memory: what doRun returns, the
// failures it lists in the order it writes them, and the inputs it says were
// read only up to the read limit.

#include "run/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_runner.h"

namespace tarven {
namespace {

struct RunOnMemory {
  MemoryFileSystem files;
  std::istringstream in;
  std::ostringstream out, err;
  RunOutcome run(const std::string& name) {
    return doRun(name, {in, out, err}, files, testing::fixedTime);
  }
};

TEST(DoRun, ReturnsTheDatedRunAndWritesWhatTheProgramWrites) {
  RunOnMemory r;
  r.files.files["run01.txt"] = testing::runInputText({{"weatherFile", "wx.txt"}});
  r.files.files["wx.txt"] = testing::constantWeather(30, 15);
  const RunOutcome run = r.run("run01.txt");
  EXPECT_TRUE(run.failures.empty());
  EXPECT_EQ(r.err.str(), "");
  EXPECT_EQ(run.input.plantingDoy, 130);
  const Season& season = run.model.season;
  EXPECT_EQ(season.calendar.planting.doy, 130);
  EXPECT_EQ(season.calendar.planting.year, 2007);
  EXPECT_GT(season.calendar.r7.doy, season.calendar.r1.doy);
  EXPECT_EQ(season.header.site, "TESTSITE");
  EXPECT_NE(r.out.str().find("Input File     : \trun01.txt\n"), std::string::npos);
  EXPECT_EQ(r.files.files.count("run.out"), 1u);
}

TEST(DoRun, ListsEveryFailureMessageInTheOrderWritten) {
  RunOnMemory r;
  // no run input file: the run goes on with the reset record, whose weather
  // file name is empty; every weather pass reports it; outputSwitch is 0
  const RunOutcome missing = r.run("absent.txt");
  EXPECT_EQ(missing.failures.front(), "Input file could not open!");
  std::string written;
  for (const std::string& message : missing.failures) written += message;
  EXPECT_EQ(written, r.err.str());
  EXPECT_GT(missing.failures.size(), 2u);

  // an output file that cannot be created
  testing::ReadOnlyFiles readOnly;
  readOnly.files["run01.txt"] = testing::runInputText({{"weatherFile", "wx.txt"}});
  readOnly.files["wx.txt"] = testing::constantWeather(30, 15);
  std::ostringstream err;
  const RunOutcome noOutput = doRun("run01.txt", {r.in, r.out, err}, readOnly, testing::fixedTime);
  ASSERT_EQ(noOutput.failures.size(), 1u);
  EXPECT_EQ(noOutput.failures[0], "Output File could not open!");
  EXPECT_EQ(err.str(), "Output File could not open!");

  // a weather file cut short: its error, without line end, comes first
  readOnly.files["run02.txt"] = testing::runInputText({{"weatherFile", "cut.txt"}});
  readOnly.files["cut.txt"] = "WEATHER FILE SITE";
  std::ostringstream cutErr;
  const RunOutcome cut = doRun("run02.txt", {r.in, r.out, cutErr}, readOnly, testing::fixedTime);
  const std::string headerCut =
      "cut.txt:1:18: error: the header ends after 3 of its 27 tokens: no site, latitude or record "
      "is read";
  EXPECT_EQ(cut.failures, (std::vector<std::string>{headerCut, "Output File could not open!"}));
  EXPECT_EQ(cutErr.str(), headerCut + "\nOutput File could not open!");
}

}  // namespace
}  // namespace tarven

namespace tarven {
namespace {

// An input longer than the read limit is read up to it: a line for each such
// file, the run input first, among the run's failures.
TEST(DoRun, InputsReadOnlyUpToTheReadLimitAreListed) {
  MemoryFileSystem files;
  const std::string input = testing::runInputText({{"weatherFile", "wx.txt"}});
  const std::string weather = testing::constantWeather(30, 15);
  const std::string beyond = std::string(weather.size() + input.size(), ' ') + "more";
  files.files["run01.txt"] = input + beyond;
  files.files["wx.txt"] = weather + beyond;
  files.readLimit = std::max(input.size(), weather.size()) + 100;
  std::istringstream in;
  std::ostringstream out, err;
  const RunOutcome run = doRun("run01.txt", {in, out, err}, files, testing::fixedTime);
  const std::string limit = std::to_string(files.readLimit);
  const std::vector<std::string> expected = {
      "cannot read all of run01.txt: it is longer than " + limit + " bytes",
      "cannot read all of wx.txt: it is longer than " + limit + " bytes"};
  EXPECT_EQ(run.failures, expected);
  EXPECT_EQ(err.str(), "tarven: " + expected[0] + "\ntarven: " + expected[1] + "\n");

  // through a cache: the weather still cut is said to be so again; the same
  // bytes, now the whole file, are taken from the cache and read whole
  WeatherCache cache;
  files.files["run01.txt"] = input;
  std::ostringstream err2;
  const RunOutcome again = doRun("run01.txt", {in, out, err2}, files, testing::fixedTime, cache);
  EXPECT_EQ(again.failures, std::vector<std::string>{expected[1]});
  files.files["wx.txt"].resize(files.readLimit);
  std::ostringstream err3;
  const RunOutcome whole = doRun("run01.txt", {in, out, err3}, files, testing::fixedTime, cache);
  EXPECT_TRUE(whole.failures.empty());
  EXPECT_EQ(err3.str(), "");
  EXPECT_EQ(whole.model.season.calendar.r7.doy, run.model.season.calendar.r7.doy);
}

}  // namespace
}  // namespace tarven
