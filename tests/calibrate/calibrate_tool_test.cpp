// tarven-calibrate as a user runs it: the files it writes, the fitted run
// inputs, and wrong use: a clear message at the file, line and column, exit
// status 2, and nothing written.

#include "calibrate/calibrate_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "analysis/analysis_tables.h"
#include "analysis/twin_site_years.h"
#include "calibrate/fields.h"
#include "model/phenology.h"
#include "support/skip.h"

namespace tarven {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  // Starts at -1, a value no test here expects, until calibrateMain returns.
  int status = -1;
  std::string out, err;
};

ToolRun runCalibrate(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  DiskFileSystem files;
  ToolRun run;
  run.status = calibrateMain(args, {out, err, false}, files);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Three site-years in a scratch folder, with observed r1 and r7 dates made
// by the model from R1Factor 0.8 and R7Factor 1.15.
struct Workspace {
  // folder and the three paths are built from scratch.path. Members are initialised in declaration
  // order, so scratch must stay declared first.
  testing::ScratchFolder scratch;
  fs::path folder = scratch.path;
  std::vector<std::string> runInputs;
  std::string observations = (folder / "obs.csv").string();
  std::string parameters = (folder / "params.csv").string();
  std::string out = (folder / "fit").string();
  Workspace() {
    runInputs = testing::putTwinSiteYears(
        folder.string(),
        [](const std::string& path, const std::string& text) { testing::writeText(path, text); });
    DiskFileSystem files;
    // The observed r1 and r7 dates come from model runs at R1Factor 0.8 and R7Factor 1.15, so the
    // fit has a known answer. The initial values 1.6 and 0.6 start it away from that answer.
    testing::writeText(observations, testing::twinObservations(
                                         files, runInputs, {*stageIndex("r1"), *stageIndex("r7")},
                                         {{"R1Factor", 0.8}, {"R7Factor", 1.15}}));
    testing::writeText(parameters,
                       "name,lower,upper,initial\nR1Factor,0.5,2,1.6\nR7Factor,0.5,2,0.6\n");
  }
  // The options of a quick run, those in `more` (option, value, ...) in
  // place of the same options or added.
  std::vector<std::string> args(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> all = {"--observations", observations, "--parameters", parameters,
                                    "--out",          out,          "--figure",     "none",
                                    "--starts",       "3",          "--max-evals",  "300"};
    // more is read as option–value pairs. A present option gets its following value replaced, any
    // other pair is appended, and an odd last element is ignored. For example, {"--starts", "5"}
    // turns "3" into "5", while {"--threads", "2"} is added at the end.
    for (std::size_t i = 0; i + 1 < more.size(); i += 2) {
      const auto given = std::find(all.begin(), all.end(), more[i]);
      if (given != all.end()) {
        given[1] = more[i + 1];
      } else {
        all.push_back(more[i]);
        all.push_back(more[i + 1]);
      }
    }
    return all;
  }
};

TEST(CalibrateTool, WritesTheFitItsTablesAndTheFittedRunInputs) {
  Workspace w;
  const ToolRun run = runCalibrate(w.args({"--threads", "2"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("RMSE before: "), std::string::npos) << run.out;
  // The observations were made from the fitted values themselves, so the error after fitting is
  // zero.
  EXPECT_NE(run.out.find("RMSE after:  0.00 days"), std::string::npos) << run.out;

  const fs::path out(w.out);
  EXPECT_EQ(testing::readText(out / "best.csv"), "name,value\nR1Factor,0.8\nR7Factor,1.15\n");
  const std::string summary = testing::readText(out / "summary.csv");
  EXPECT_EQ(summary.substr(0, summary.find('\n')),
            "stage,n,rmse_days_before,bias_days_before,rmse_days_after,bias_days_after,"
            "flagged_before,flagged_after");
  // Three site-years with two stages each give n 6.
  EXPECT_NE(summary.find("\nall,6,"), std::string::npos) << summary;
  const std::string residuals = testing::readText(out / "residuals.csv");
  EXPECT_EQ(residuals.substr(0, residuals.find('\n')),
            "run_input,stage,observed,simulated,error_days,status");
  // Seven lines: the header and six residual rows.
  EXPECT_EQ(std::count(residuals.begin(), residuals.end(), '\n'), 7);
  EXPECT_NE(residuals.find(w.runInputs[0] + ",r1,"), std::string::npos);
  const std::string trace = testing::readText(out / "trace.csv");
  EXPECT_EQ(trace.substr(0, trace.find('\n')), "evaluation,start,R1Factor,R7Factor,rmse_days");

  // each fitted run input is its original with the fitted values put in
  for (const std::string& path : w.runInputs) {
    SCOPED_TRACE(path);
    RunInput original, fitted;
    readRunInput(testing::readText(path), original);
    // The fitted file must read back all 66 fields. Setting the two fitted values in the original
    // must then format identically, so nothing else was changed.
    ASSERT_EQ(readRunInput(testing::readText(out / fs::path(path).filename()), fitted).fieldsRead,
              66);
    setRunInputField(original, *runInputFieldIndex("R1Factor"), 0.8);
    setRunInputField(original, *runInputFieldIndex("R7Factor"), 1.15);
    EXPECT_EQ(formatRunInput(fitted), formatRunInput(original));
  }
}

TEST(CalibrateTool, DrawsTheObservedVersusSimulatedFigure) {
  // The test is skipped when gnuplot cannot run. The figure is checked only by the first 4 bytes
  // of the PNG signature.
  if (std::system("gnuplot --version > /dev/null 2>&1") != 0)
    TARVEN_SKIP_TEST("gnuplot is not installed (Debian package gnuplot-nox)");
  Workspace w;
  const ToolRun run = runCalibrate(w.args({"--figure", "png"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing::readText(fs::path(w.out) / "observed_vs_simulated.png").substr(0, 4),
            "\x89PNG");
}

TEST(CalibrateTool, WrongUseSaysWhereAndWritesNothing) {
  Workspace w;
  struct Case {
    const char* what;
    std::string observations;  // empty: as made
    std::string parameters;    // empty: as made
    std::vector<std::string> more;
    std::string message;  // the start of standard error; "@obs" and "@params" stand for the paths
  };
  // Column numbers count from 1. The path fills columns 1 to n, so after ",r8" the stage starts at
  // n + 2, and after ",r1," (4 characters) the date starts at n + 5.
  const std::vector<Case> cases = {
      {"missing column",
       "run_input,stage\nx,r1\n",
       "",
       {},
       "@obs:1:1: error: missing column 'date'"},
      {"unknown field",
       "",
       "name,lower,upper\nR1Factr,0.5,2\n",
       {},
       "@params:2:1: error: unknown field 'R1Factr'"},
      {"lower above upper",
       "",
       "name,lower,upper\nR1Factor,2,0.5\n",
       {},
       "@params:2:10: error: lower bound 2 is not below the upper bound 0.5"},
      {"unknown stage",
       "run_input,stage,date\n" + w.runInputs[0] + ",r8,2013-06-01\n",
       "",
       {},
       "@obs:2:" + std::to_string(w.runInputs[0].size() + 2) + ": error: unknown stage 'r8'"},
      {"date not ISO",
       "run_input,stage,date\n" + w.runInputs[0] + ",r1,1 June 2013\n",
       "",
       {},
       "@obs:2:" + std::to_string(w.runInputs[0].size() + 5) +
           ": error: '1 June 2013' is not a date written as YYYY-MM-DD"},
      {"date outside the weather",
       "run_input,stage,date\n" + w.runInputs[0] + ",r1,2015-06-01\n",
       "",
       {},
       "@obs:2:" + std::to_string(w.runInputs[0].size() + 5) + ": error: 2015-06-01 lies outside"},
      {"unknown stage asked for",
       "",
       "",
       {"--stages", "r1,r6"},
       "tarven-calibrate: --stages: unknown stage 'r6'"},
      {"bad weight", "", "", {"--weights", "r1=-1"}, "tarven-calibrate: --weights: 'r1=-1' is not"},
      {"unknown method",
       "",
       "",
       {"--method", "newton"},
       "tarven-calibrate: --method: newton not in"},
      {"unknown option", "", "", {"--tolerance", "1"}, "tarven-calibrate: The following argument"},
      {"no observations file",
       "",
       "",
       {"--observations", "/nonexistent/obs.csv"},
       "tarven-calibrate: /nonexistent/obs.csv cannot be read"},
      {"results over the run inputs",
       "",
       "",
       {"--out", w.folder.string()},
       "tarven-calibrate: writing "},
  };
  // Each case writes its own file or restores the good text, so one case's bad file never carries
  // into the next.
  const std::string observations = testing::readText(w.observations);
  const std::string parameters = testing::readText(w.parameters);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::writeText(w.observations, c.observations.empty() ? observations : c.observations);
    testing::writeText(w.parameters, c.parameters.empty() ? parameters : c.parameters);
    // Counting the folder's entries before and after shows that a refused run adds no file, and
    // the --out folder must not exist either.
    const auto before = std::distance(fs::directory_iterator(w.folder), fs::directory_iterator());
    const ToolRun run = runCalibrate(w.args(c.more));
    EXPECT_EQ(run.status, 2);
    std::string message = c.message;
    for (const auto& [mark, path] :
         {std::pair<std::string, std::string>{"@obs", w.observations}, {"@params", w.parameters}})
      if (message.starts_with(mark)) message.replace(0, mark.size(), path);
    EXPECT_EQ(run.err.substr(0, message.size()), message) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(w.out)) << "results written";
    EXPECT_EQ(std::distance(fs::directory_iterator(w.folder), fs::directory_iterator()), before);
  }
}

TEST(CalibrateTool, RunInputThatCannotBeReadFailsTheCalibration) {
  Workspace w;
  fs::remove(w.runInputs[1]);
  const ToolRun run = runCalibrate(w.args());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            w.observations + ":4: error: run input file '" + w.runInputs[1] + "' cannot be read\n");
  EXPECT_FALSE(fs::exists(w.out));
}

// A write that fails (a full disk) is a failure of the tool, named, and the
// file is not left looking complete.
TEST(CalibrateTool, OutputThatCannotBeWrittenIsAFailure) {
  MemoryFileSystem files;
  const auto runInputs = testing::putTwinSiteYears(
      "", [&](const std::string& path, const std::string& text) { files.files[path] = text; });
  files.files["obs.csv"] =
      testing::twinObservations(files, runInputs, {*stageIndex("r1")}, {{"R1Factor", 0.8}});
  files.files["params.csv"] = "name,lower,upper\nR1Factor,0.5,2\n";
  testing::ScratchFolder scratch;
  const std::string out = (scratch.path / "fit").string();
  // Writing summary.csv fails as a full disk would. The message carries the system text for
  // ENOSPC, summary.csv is left empty, and best.csv keeps its content.
  files.failingWrites[out + "/summary.csv"] = ENOSPC;
  const std::vector<std::string> arguments = {
      "--observations", "obs.csv", "--parameters", "params.csv", "--out", out,
      "--figure",       "none",    "--starts",     "2"};
  std::ostringstream stdoutText, stderrText;
  const int status = calibrateMain(arguments, {stdoutText, stderrText, false}, files);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(stderrText.str(), "tarven-calibrate: " + out +
                                  "/summary.csv: cannot be written (No space left on device)\n");
  EXPECT_EQ(files.files[out + "/summary.csv"], "");
  EXPECT_NE(files.files[out + "/best.csv"], "");
}

TEST(CalibrateTool, AnswersHelpAndVersion) {
  const ToolRun help = runCalibrate({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--observations"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  const ToolRun version = runCalibrate({"--version"});
  EXPECT_EQ(version.status, 0);
  // 17 characters are the name and one space; the version after them is not checked.
  EXPECT_EQ(version.out.substr(0, 17), "tarven-calibrate ");
}

}  // namespace
}  // namespace tarven
