// One run as a function that both executables call: what it returns, and
// the run list it works through.

#include "app/driver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/program_runner.h"

namespace tarven {
namespace {

TEST(ParseRunList, GivesEachNameWithItsOffset) {
  const std::vector<RunListEntry> names = parseRunList("a.txt\n  b.txt\ta.txt\n\n");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].name, "a.txt");
  EXPECT_EQ(names[0].offset, 0u);
  EXPECT_EQ(names[1].name, "b.txt");
  EXPECT_EQ(names[1].offset, 8u);
  EXPECT_EQ(names[2].name, "a.txt");
  EXPECT_EQ(names[2].offset, 14u);
  EXPECT_TRUE(parseRunList(" \n\t").empty());
}

struct RunOnMemory {
  MemoryFileSystem files;
  std::istringstream in;
  std::ostringstream out, err;
  CompletedRun run(const std::string& name) {
    return doRun(name, {in, out, err}, files, testing::fixedTime);
  }
};

TEST(DoRun, ReturnsTheDatedRunAndWritesWhatTheProgramWrites) {
  RunOnMemory r;
  r.files.files["run01.txt"] = testing::runInputText({{"weatherFile", "wx.txt"}});
  r.files.files["wx.txt"] = testing::constantWeather(30, 15);
  const CompletedRun run = r.run("run01.txt");
  EXPECT_TRUE(run.failures.empty());
  EXPECT_EQ(r.err.str(), "");
  EXPECT_EQ(run.input.plantingDoy, 130);
  EXPECT_EQ(run.season.calendar.plantingYear, 2007);
  EXPECT_GT(run.season.calendar.r7.doy, run.season.calendar.r1.doy);
  EXPECT_EQ(run.season.header.site, "TESTSITE");
  EXPECT_NE(r.out.str().find("Input File     : \trun01.txt\n"), std::string::npos);
  EXPECT_EQ(r.files.files.count("run.out"), 1u);
}

TEST(DoRun, ListsEveryFailureMessageInTheOrderWritten) {
  RunOnMemory r;
  // no run input file: the run goes on with the reset record, whose weather
  // file name is empty; every weather pass reports it; outputSwitch is 0
  const CompletedRun missing = r.run("absent.txt");
  EXPECT_EQ(missing.failures.front(), "Input file could not open!");
  std::string written;
  for (const std::string& message : missing.failures) written += message;
  EXPECT_EQ(written, r.err.str());
  EXPECT_GT(missing.failures.size(), 2u);

  // an output file that cannot be created
  struct ReadOnlyFiles : MemoryFileSystem {
    std::unique_ptr<std::ostream> createFile(const std::string&) override { return nullptr; }
  } readOnly;
  readOnly.files["run01.txt"] = testing::runInputText({{"weatherFile", "wx.txt"}});
  readOnly.files["wx.txt"] = testing::constantWeather(30, 15);
  std::ostringstream err;
  const CompletedRun noOutput = doRun("run01.txt", {r.in, r.out, err}, readOnly, testing::fixedTime);
  ASSERT_EQ(noOutput.failures.size(), 1u);
  EXPECT_EQ(noOutput.failures[0], "Output File could not open!");
  EXPECT_EQ(err.str(), "Output File could not open!");
}

}  // namespace
}  // namespace tarven
