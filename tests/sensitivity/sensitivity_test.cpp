// The sensitivity analysis of the model on real weather: a field the chosen
// options do not use has no effect, a stage not reached is left out and
// reported, the same indices with any number of threads, and the tool's
// files and wrong use. ThreadSanitizer runs the tests whose names hold
// "Thread" in CI.

#include "sensitivity/sensitivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/input_error.h"
#include "analysis/twin_site_years.h"
#include "sensitivity/sensitivity_report.h"
#include "sensitivity/sensitivity_tool.h"

namespace tarven {
namespace {

namespace fs = std::filesystem;

SensitivityProblem newYork2015(const std::string& ranges, const std::string& outputs,
                               const std::map<std::string, double>& fields = {}) {
  MemoryFileSystem files;
  files.files["w.txt"] = testing::readText(fs::path(TARVEN_EXAMPLES) / "NEWYORK_2015.txt");
  files.files["r.txt"] = formatRunInput(testing::twinRunInput("w.txt", fields));
  return loadSensitivityProblem(files, "r.txt", parseParameterRanges("p.csv", ranges),
                                parseOutputs(outputs));
}

std::size_t parameter(const SensitivityProblem& problem, const std::string& name) {
  for (std::size_t p = 0; p < problem.parameters.size(); ++p)
    if (problem.parameters[p].name == name) return p;
  return problem.parameters.size();
}

// PcrBase enters the model only in the calibration mode of the S3 option;
// the run input uses the default option.
TEST(Sensitivity, MorrisRanksAFieldTheOptionsDoNotUseAtZero) {
  const SensitivityProblem problem = newYork2015(
      "name,lower,upper\nR1Factor,0.6,1.4\nPcrBase,10,20\nR7Factor,0.6,1.4\n", "r1,r7,vstage_r7");
  const SensitivityResult result = analyseSensitivity(problem, SensitivityMethod::morris, 20, 5, 2);
  const std::size_t unused = parameter(problem, "PcrBase");
  for (std::size_t o = 0; o < problem.outputs.size(); ++o) {
    SCOPED_TRACE(problem.outputs[o].name);
    EXPECT_EQ(result.morris[o][unused].muStar, 0);
    EXPECT_EQ(result.morris[o][unused].effects, 20);
    EXPECT_EQ(result.summaries[o].notReached, 0);
  }
  // ... while the rate factors move their stages by days
  EXPECT_GT(result.morris[0][parameter(problem, "R1Factor")].muStar, 5);
  EXPECT_GT(result.morris[1][parameter(problem, "R7Factor")].muStar, 20);
  EXPECT_EQ(result.morris[0][parameter(problem, "R7Factor")].muStar, 0);  // R7 comes after R1
}

// A negative R3.5 fraction is never met, so R3.5 is not dated in about half
// of the runs; a small R7 factor leaves R7 short of maturity by the end of
// the weather, so the model dates it on the last record. Those runs give no
// output of the stage, and its indices rest on the other base rows alone.
TEST(Sensitivity, StageNotReachedIsLeftOutAndReported) {
  const SensitivityProblem problem = newYork2015(
      "name,lower,upper\nR35Fraction,-0.5,0.5\nR5Factor,0.6,1.4\nR7Factor,0.1,1.4\n", "r35,r5,r7");
  const SensitivityResult result = analyseSensitivity(problem, SensitivityMethod::sobol, 256, 1, 2);
  ASSERT_EQ(result.summaries.size(), 3u);
  for (const OutputSummary& summary : result.summaries) EXPECT_EQ(summary.runs, 256 * 5);
  const OutputSummary& r35 = result.summaries[0];
  EXPECT_GT(r35.notReached, 400);
  EXPECT_LT(r35.notReached, 900);
  EXPECT_GT(r35.min, 150);  // days of year of real dates only
  EXPECT_LT(result.sobol[0].rowsUsed, 256);
  EXPECT_GT(result.sobol[0].rowsUsed, 20);
  EXPECT_TRUE(std::isfinite(result.sobol[0].indices[0].ST));
  EXPECT_EQ(result.summaries[1].notReached, 0);
  EXPECT_EQ(result.sobol[1].rowsUsed, 256);
  const OutputSummary& r7 = result.summaries[2];
  EXPECT_GT(r7.notReached, 0);
  EXPECT_LT(r7.max, 365) << "the last record is no R7 date";
  const std::string csv = outputsCsv(problem, result);
  EXPECT_NE(csv.find("\nr35,1280," + std::to_string(r35.notReached) + ","), std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\nr7,1280," + std::to_string(r7.notReached) + ","), std::string::npos);
}

TEST(SensitivityThreads, SameIndicesWithAnyNumberOfThreads) {
  const SensitivityProblem problem = newYork2015(
      "name,lower,upper\nR1Factor,0.6,1.4\nToptR1,24,32\nR5Factor,0.6,1.4\n", "r1,r5,vstage_r7");
  for (SensitivityMethod method : {SensitivityMethod::sobol, SensitivityMethod::morris}) {
    const SensitivityResult one = analyseSensitivity(problem, method, 32, 9, 1);
    const SensitivityResult three = analyseSensitivity(problem, method, 32, 9, 3);
    EXPECT_EQ(indicesCsv(problem, three), indicesCsv(problem, one));
    EXPECT_EQ(outputsCsv(problem, three), outputsCsv(problem, one));
  }
}

struct ToolRun {
  int status = -1;
  std::string out, err;
};

ToolRun runSensitivity(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  DiskFileSystem files;
  ToolRun run;
  run.status = sensitivityMain(args, {out, err, false}, files);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(SensitivityTool, WritesIndicesWithTheirColumnsAndWrongUseWritesNothing) {
  testing::ScratchFolder scratch;
  const fs::path weather = scratch.path / "w.txt", base = scratch.path / "r.txt";
  const fs::path ranges = scratch.path / "p.csv", out = scratch.path / "out";
  testing::writeText(weather, testing::readText(fs::path(TARVEN_EXAMPLES) / "NEWYORK_2015.txt"));
  testing::writeText(base, formatRunInput(testing::twinRunInput(weather.string())));
  testing::writeText(ranges, "name,lower,upper\nR1Factor,0.6,1.4\nR7Factor,0.6,1.4\n");
  const std::vector<std::string> common = {"--base",        base.string(), "--parameters",
                                           ranges.string(), "--figure",    "none"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    return more;
  };

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> wrong = {
      {"unknown output", with({"--outputs", "r1,r9", "--out", out.string()}),
       "tarven-sensitivity: --outputs: unknown output 'r9'"},
      {"unknown method", with({"--method", "fast", "--out", out.string()}),
       "tarven-sensitivity: --method: fast not in"},
      {"too few rows", with({"--n", "1", "--out", out.string()}), "tarven-sensitivity: --n: "},
      {"no --out", with({}), "tarven-sensitivity: --out is required"},
  };
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.what);
    const ToolRun run = runSensitivity(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
    EXPECT_FALSE(fs::exists(out));
  }
  testing::writeText(ranges, "name,lower,upper\nR1Factor,1.4,0.6\n");
  ToolRun run = runSensitivity(with({"--out", out.string()}));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, ranges.string() +
                         ":2:10: error: lower bound 1.4 is not below the upper "
                         "bound 0.6\n");
  EXPECT_FALSE(fs::exists(out));

  testing::writeText(ranges, "name,lower,upper\nR1Factor,0.6,1.4\nR7Factor,0.6,1.4\n");
  run = runSensitivity(with({"--n", "16", "--out", out.string()}));
  ASSERT_EQ(run.status, 0) << run.err;
  std::string indices = testing::readText(out / "indices.csv");
  EXPECT_EQ(indices.substr(0, indices.find('\n')), "parameter,output,S1,S1_conf,ST,ST_conf");
  EXPECT_EQ(std::count(indices.begin(), indices.end(), '\n'), 1 + 2 * 4);  // 2 fields, 4 outputs
  EXPECT_NE(indices.find("\nR7Factor,vstage_r7,"), std::string::npos);
  const std::string outputs = testing::readText(out / "outputs.csv");
  EXPECT_EQ(outputs.substr(0, outputs.find('\n')), "output,runs,not_reached,mean,sd,min,max");
  EXPECT_NE(outputs.find("\nr1,64,0,"), std::string::npos) << outputs;

  run = runSensitivity(with({"--method", "morris", "--outputs", "r7", "--out", out.string()}));
  ASSERT_EQ(run.status, 0) << run.err;
  indices = testing::readText(out / "indices.csv");
  EXPECT_EQ(indices.substr(0, indices.find('\n')), "parameter,output,mu_star,sigma");
  EXPECT_NE(indices.find("\nR1Factor,r7,"), std::string::npos);

  // the base run input cannot be read: a failure, not a result
  fs::remove_all(out);
  fs::remove(weather);
  run = runSensitivity(with({"--out", out.string()}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, base.string() + ": error: its weather file '" + weather.string() +
                         "' cannot be read\n");
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace tarven
