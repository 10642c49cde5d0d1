// The console dialogue and the run list, on files held in memory: the exact
// text of the start and restart prompts, which answers count, what the end
// of standard input does, and which runs a run list gives.

#include "app/driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "support/program_runner.h"

namespace tarven::testing {
namespace {

const std::string banner =
    "****************************************************\n"
    "               TARVEN V 2.0                         \n"
    "   TARVEN VERSION 2.0                               \n"
    "     Dept. of Kellivar                              \n"
    "      University of Orvanne                         \n"
    "****************************************************\n";

// Everything up to the start prompt.
const std::string startUp = "\n" + banner +
                            "\n"
                            "Please open the 'readme.txt' file\n"
                            "for instructions to use this program\n"
                            "\n"
                            "Enter '1' to start or '0' to quit\n";
const std::string askStartAgain =
    "Please enter your input again\n"
    " '1' to start or '0' to quit\n";
const std::string restartPrompt = "\nEnter '1' to start again or '0' to quit\n";
const std::string askRestartAgain =
    "Please enter your input again\n"
    " '1' to start again or '0' to quit\n";

TEST(DriverTest, TranscriptWithAWrongAnswerAndAnEmptyRunList) {
  MemoryFileSystem files;
  files.files["run.txt"] = "";
  const ProgramRun run = runOnFiles(files, "x 1\n0\n");
  EXPECT_EQ(run.out,
            "\n"
            "****************************************************\n"
            "               TARVEN V 2.0                         \n"
            "   TARVEN VERSION 2.0                               \n"
            "     Dept. of Kellivar                              \n"
            "      University of Orvanne                         \n"
            "****************************************************\n"
            "\n"
            "Please open the 'readme.txt' file\n"
            "for instructions to use this program\n"
            "\n"
            "Enter '1' to start or '0' to quit\n"
            "\n"
            "Please enter your input again\n"
            " '1' to start or '0' to quit\n"
            "\n"
            "Enter '1' to start again or '0' to quit\n"
            "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(DriverTest, TranscriptOfARestart) {
  MemoryFileSystem files;
  files.files["run.txt"] = "";
  const ProgramRun run = runOnFiles(files, "1\n1\n0\n");
  EXPECT_EQ(run.out, startUp +
                         "\n"
                         "\n"
                         "Enter '1' to start again or '0' to quit\n"
                         "\n"
                         "\n"
                         "****************************************************\n"
                         "               TARVEN V 2.0                         \n"
                         "   TARVEN VERSION 2.0                               \n"
                         "     Dept. of Kellivar                              \n"
                         "      University of Orvanne                         \n"
                         "****************************************************\n"
                         "\n"
                         "Enter '1' to start again or '0' to quit\n"
                         "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// The dialogue alone, with an empty run list: only the exact words "1" and
// "0" answer, words are read across line ends, and the end of standard
// input ends the program as "0" does.
TEST(DriverTest, Answers) {
  struct Case {
    const char* input;
    std::string out;
  };
  const Case cases[] = {
      {"0\n", startUp + "\n"},
      {"0 1\n", startUp + "\n"},
      {"01\n1.0\nyes\nY\n0\n",
       startUp + "\n" + askStartAgain + askStartAgain + askStartAgain + askStartAgain},
      {"  \t\n\n0\n", startUp + "\n"},
      {"1 0", startUp + "\n" + restartPrompt + "\n"},
      {"1\n0\n", startUp + "\n" + restartPrompt + "\n"},
      {"1\n00 -1 0\n", startUp + "\n" + restartPrompt + "\n" + askRestartAgain + askRestartAgain},
      {"1\n1 1 0\n", startUp + "\n" + restartPrompt + "\n" + "\n" + banner + restartPrompt + "\n" +
                         "\n" + banner + restartPrompt + "\n"},
      // standard input ends at the start prompt
      {"", startUp},
      {" \n\t", startUp},
      {"x\n", startUp + "\n" + askStartAgain},
      // standard input ends at the restart prompt
      {"1\n", startUp + "\n" + restartPrompt},
      {"1\nno", startUp + "\n" + restartPrompt + "\n" + askRestartAgain},
      {"1\n1\n", startUp + "\n" + restartPrompt + "\n" + "\n" + banner + restartPrompt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("standard input \"") + c.input + "\"");
    MemoryFileSystem files;
    files.files["run.txt"] = "";
    const ProgramRun run = runOnFiles(files, c.input);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(DriverTest, StandardInputClosedFromTheStart) {
  MemoryFileSystem files;
  files.files["run.txt"] = "";
  std::istream closed(nullptr);
  std::ostringstream out, err;
  EXPECT_EQ(runProgram({closed, out, err}, files, fixedTime), 0);
  EXPECT_EQ(out.str(), startUp);
  EXPECT_EQ(err.str(), "");
}

// Standard input that hands out its lines one at a time, and runs the given
// action before each line: the user changes files between two answers.
class ScriptedInput : public std::streambuf {
 public:
  using Step = std::pair<std::function<void()>, std::string>;
  explicit ScriptedInput(std::vector<Step> steps) : steps_(std::move(steps)) {}

 protected:
  int_type underflow() override {
    if (next_ == steps_.size()) return traits_type::eof();
    Step& step = steps_[next_++];
    if (step.first) step.first();
    line_ = step.second;
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string line_;
};

// The run input file names of the console summaries, in order.
std::vector<std::string> summarisedRuns(const std::string& out) {
  const std::string label = "Input File     : \t";
  std::vector<std::string> names;
  for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at)) {
    at += label.size();
    names.push_back(out.substr(at, out.find('\n', at) - at));
  }
  return names;
}

// The line of a summary that starts with `label`, from the `nth` summary on.
std::string summaryLine(const std::string& out, const std::string& label, int nth = 0) {
  std::size_t at = out.find(label);
  for (int i = 0; i < nth && at != std::string::npos; ++i) at = out.find(label, at + 1);
  if (at == std::string::npos) return "(no line " + label + ")";
  return out.substr(at, out.find('\n', at) - at);
}

// Run inputs a.txt and b.txt on one weather file, with no output file.
MemoryFileSystem twoRunInputs() {
  MemoryFileSystem files;
  files.files["a.txt"] = runInputText({{"cultivarName", "CV-A"}, {"outputSwitch", "0"}});
  files.files["b.txt"] = runInputText({{"cultivarName", "CV-B"}, {"outputSwitch", "0"}});
  files.files["weather.txt"] = constantWeather(28.0, 16.0, "FIELD7", "40.82");
  return files;
}

TEST(DriverTest, EveryNameOfTheRunListIsOneRun) {
  struct Case {
    const char* runList;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"a.txt\n", {"a.txt"}},
      {"a.txt", {"a.txt"}},
      {"a.txt\r\n\r\n \t\n", {"a.txt"}},
      {"a.txt b.txt\n", {"a.txt", "b.txt"}},
      {"\tb.txt\n\na.txt\n", {"b.txt", "a.txt"}},
      {"a.txt\na.txt\n", {"a.txt", "a.txt"}},
      {"\xEF\xBB\xBF"
       "a.txt\n",
       {"a.txt"}},
      {"", {}},
      {" \n\t\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("run list \"") + c.runList + "\"");
    MemoryFileSystem files = twoRunInputs();
    files.files["run.txt"] = c.runList;
    const ProgramRun run = runOnFiles(files, "1\n0\n");
    EXPECT_EQ(summarisedRuns(run.out), c.runs);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    for (std::size_t i = 0; i < c.runs.size(); ++i)
      EXPECT_EQ(summaryLine(run.out, "Cultivar Name  : \t", static_cast<int>(i)),
                "Cultivar Name  : \tCV-" + std::string(c.runs[i] == "a.txt" ? "A" : "B"));
  }
}

TEST(DriverTest, NameListedTwiceRunsTwiceWithTheSameResult) {
  MemoryFileSystem files = twoRunInputs();
  files.files["run.txt"] = "a.txt\na.txt\n";
  const ProgramRun run = runOnFiles(files, "1\n0\n");
  const std::string start = startUp + "\n";
  const std::size_t listEnd = run.out.rfind(restartPrompt);
  ASSERT_EQ(run.out.compare(0, start.size(), start), 0);
  ASSERT_NE(listEnd, std::string::npos);
  const std::string summaries = run.out.substr(start.size(), listEnd - start.size());
  const std::string first = summaries.substr(0, summaries.size() / 2);
  EXPECT_EQ(summaries, first + first);
  EXPECT_NE(first.find("R7 (Phys. mat.)"), std::string::npos);
}

TEST(DriverTest, MissingRunListIsReportedAtEveryStart) {
  MemoryFileSystem files;
  const ProgramRun run = runOnFiles(files, "1\n1\n0\n");
  EXPECT_EQ(run.out, startUp + "\n" + restartPrompt + "\n" + "\n" + banner + restartPrompt + "\n");
  EXPECT_EQ(run.err, "File run.txt could not open!File run.txt could not open!");
  EXPECT_EQ(run.status, 0);
}

// A run whose input file is missing goes on with the reset record: no
// weather file name, so each of its seven weather passes (planting lookup,
// radicle, hypocotyl, unifoliate, R0, R1, reproductive) reports the weather
// file, and the run is summarised with zeros.
TEST(DriverTest, MissingRunInputIsStillSimulatedAndSummarised) {
  MemoryFileSystem files;
  files.files["run.txt"] = "nofile.txt\n";
  const ProgramRun run = runOnFiles(files, "1\n0\n");
  const std::string weatherMissing = "File *** could not open!";
  std::string err = "Input file could not open!";
  for (int pass = 0; pass < 7; ++pass) err += weatherMissing;
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(run.out, startUp + "\n" +
                         "\n"
                         "Wed Oct  7 14:03:09 2009\n"
                         "\n"
                         "Input File     : \tnofile.txt\n"
                         "Weather File   :\t\n"
                         "Output File    : \tNONE\n"
                         "Site           : \t\n"
                         "Latitude       : \t0.00\n"
                         "Cultivar Name  : \t\n"
                         "Maturity Group : \t0.0\n"
                         "Year           : \t0\n"
                         "Sim. Start     : \tPlanting\n"
                         "Planting_Depth :\t0.0 cm\n"
                         "\n"
                         "\n"
                         "Soybean Development:\n"
                         "--------------------------------------------------------\n"
                         "Stage               Day of Year     Date (MO/DD/YYY)\n"
                         "--------------------------------------------------------\n"
                         "Planting               0          0/0/0\n"
                         "Emergence              0          0/0/0\n"
                         "Unifoliate             0          0/0/0\n"
                         "R1 (First flower)      0          0/0/0\n"
                         "R3.5 (Mid. pod elong.) 0          0/0/0\n"
                         "R5 (Beg. seed)         0          0/0/0\n"
                         "R7 (Phys. mat.)        0          0/0/0\n"
                         "--------------------------------------------------------\n"
                         "\n"
                         "See output file (.out) for detail V-Stage Simulation\n"
                         "\n"
                         "\n" +
                         restartPrompt + "\n");
  EXPECT_EQ(run.status, 0);
}

// An output file that cannot be created is reported, the run goes on, and
// its summary still names the file asked for.
TEST(DriverTest, OutputFileThatCannotBeCreated) {
  ReadOnlyFiles files;
  files.files = twoRunInputs().files;
  files.files["a.txt"] = runInputText({{"outputSwitch", "1"}, {"outputFile", "a.out"}});
  files.files["run.txt"] = "a.txt\nb.txt\n";
  const ProgramRun run = runOnFiles(files, "1\n0\n");
  EXPECT_EQ(run.err, "Output File could not open!");
  EXPECT_EQ(summarisedRuns(run.out), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(summaryLine(run.out, "Output File    : \t"), "Output File    : \ta.out");
  EXPECT_EQ(files.files.count("a.out"), 0u);
  EXPECT_EQ(run.status, 0);
}

// After "1" at the restart prompt, run.txt is read anew, and so are the run
// input and weather files: changes made while the program waited are seen.
TEST(DriverTest, RestartSeesFilesChangedInTheMeantime) {
  MemoryFileSystem files = twoRunInputs();
  files.files["run.txt"] = "a.txt\n";
  ScriptedInput script({
      {nullptr, "1\n"},
      {[&] {
         files.files["run.txt"] = "b.txt\na.txt\n";
         files.files["weather.txt"] = constantWeather(28.0, 16.0, "FIELD8", "-12.5");
       },
       "1\n"},
      {nullptr, "0\n"},
  });
  std::istream in(&script);
  std::ostringstream out, err;
  EXPECT_EQ(runProgram({in, out, err}, files, fixedTime), 0);
  EXPECT_EQ(summarisedRuns(out.str()), (std::vector<std::string>{"a.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(summaryLine(out.str(), "Site           : \t", 0), "Site           : \tFIELD7");
  EXPECT_EQ(summaryLine(out.str(), "Site           : \t", 1), "Site           : \tFIELD8");
  EXPECT_EQ(summaryLine(out.str(), "Latitude       : \t", 2), "Latitude       : \t-12.50");
  EXPECT_EQ(err.str(), "");
}

// Every run starts with no site and latitude 0: a run whose weather header
// cannot be read shows neither the site nor the latitude of the run before.
TEST(DriverTest, SiteAndLatitudeStartEmptyInEveryRun) {
  MemoryFileSystem files = twoRunInputs();
  files.files["b.txt"] = runInputText({{"weatherFile", "twoword.txt"}, {"outputSwitch", "0"}});
  files.files["twoword.txt"] = constantWeather(28.0, 16.0, "NEW YORK", "40.78");
  files.files["run.txt"] = "a.txt b.txt\n";
  const ProgramRun run = runOnFiles(files, "1\n0\n");
  EXPECT_EQ(summarisedRuns(run.out), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(summaryLine(run.out, "Site           : \t", 0), "Site           : \tFIELD7");
  EXPECT_EQ(summaryLine(run.out, "Latitude       : \t", 0), "Latitude       : \t40.82");
  EXPECT_EQ(summaryLine(run.out, "Site           : \t", 1), "Site           : \t");
  EXPECT_EQ(summaryLine(run.out, "Latitude       : \t", 1), "Latitude       : \t0.00");
  EXPECT_EQ(run.err,
            "twoword.txt:1:28: error: the latitude (header token 6) should be a real number but "
            "is 'LATITUDE' (a site name of two words moves it); reading stops here: no site, "
            "latitude or record is read\n");
}

// A byte-order mark before the first line of a run input is no token; left
// in place it would take the place of the first label word.
TEST(DriverTest, ByteOrderMarkBeforeARunInputIsDropped) {
  MemoryFileSystem files = twoRunInputs();
  files.files["a.txt"] = "\xEF\xBB\xBF\n" + files.files["a.txt"];
  files.files["run.txt"] = "a.txt\n";
  const ProgramRun run = runOnFiles(files, "1\n0\n");
  EXPECT_EQ(summaryLine(run.out, "Weather File   :\t"), "Weather File   :\tweather.txt");
  EXPECT_EQ(summaryLine(run.out, "Cultivar Name  : \t"), "Cultivar Name  : \tCV-A");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace tarven::testing
