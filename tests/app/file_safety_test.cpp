// Whole-program runs, on disk where the fault lives there, that must neither
// destroy an input nor pass a lost write off as a result: an output file
// that is an input of the work at hand is refused; a write that fails is
// reported and leaves no file that looks complete; an input longer than the
// read limit is reported; a console that cannot be written ends the program
// with a non-zero status; tarven-batch refuses a table that is an input
// before it writes anything; tarven-check reports an output that is an input.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/driver.h"
#include "batch/batch.h"
#include "check/check.h"
#include "support/program_runner.h"

namespace tarven::testing {
namespace {

namespace fs = std::filesystem;

const std::string outputNotWritten = "Output File could not open!";
const std::string weatherMissing = "File *** could not open!";
const std::string summaryLine = "Input File     : \t";

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The names of the files that differ between two sets of files.
std::string differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  std::string names;
  for (const auto& [name, text] : before)
    if (!after.count(name) || after.at(name) != text) names += " " + name;
  for (const auto& [name, text] : after)
    if (!before.count(name)) names += " " + name + " (new)";
  return names;
}

// Every regular file of a folder and its bytes.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = readText(entry.path());
  return files;
}

// A working directory: runs a.txt and b.txt on weather.txt; a.txt writes the
// output file given, b.txt writes b.out.
void writeTwoRuns(const fs::path& folder, const std::string& outputOfA) {
  writeText(folder / "a.txt", runInputText({{"outputFile", outputOfA}}));
  writeText(folder / "b.txt", runInputText({{"outputFile", "b.out"}}));
  writeText(folder / "weather.txt", constantWeather(30, 16));
}

// An output file that is the run list, the run's own run input or its
// weather file, under any name, is not written: the documented message,
// then a line that says which input it is. The runs go on, the list too.
TEST(FileSafety, OutputFileThatIsAnInputOfTheWorkAtHandIsNotWritten) {
  struct Case {
    const char* outputOfA;
    const char* why;
  };
  const Case cases[] = {
      {"weather.txt", "it is the weather file of this run"},
      {"a.txt", "it is the run input file of this run"},
      {"run.txt", "it is the run list"},
      {"./run.txt", "it is the run list"},
      {"linked-weather.txt", "it is the weather file of this run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputOfA);
    ScratchFolder work;
    writeTwoRuns(work.path, c.outputOfA);
    writeText(work.path / "run.txt", "b.txt a.txt b.txt\n");  // the refused run in the middle
    fs::create_hard_link(work.path / "weather.txt", work.path / "linked-weather.txt");
    fs::remove(work.path / "b.out");
    std::map<std::string, std::string> before = filesIn(work.path);
    const ProgramRun run = runInFolder(work.path, "1\n0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              outputNotWritten + "\ntarven: cannot write " + c.outputOfA + ": " + c.why + "\n");
    EXPECT_EQ(occurrences(run.out, summaryLine), 3u);
    std::map<std::string, std::string> after = filesIn(work.path);
    ASSERT_EQ(after.count("b.out"), 1u);
    after.erase("b.out");
    EXPECT_EQ(differences(before, after), "");
  }
}

// A write that fails is reported with the file and the reason on a line of
// its own (ending a line of bare messages first); the file is left empty
// rather than holding a cut report, and the runs go on.
TEST(FileSafety, LostWriteIsReportedAndLeavesTheFileEmpty) {
  ScratchFolder work;
  writeTwoRuns(work.path, "full.out");
  fs::create_symlink("/dev/full", work.path / "full.out");
  writeText(work.path / "run.txt", "a.txt b.txt\n");
  ProgramRun run = runInFolder(work.path, "1\n0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            outputNotWritten + "\ntarven: cannot write full.out: No space left on device\n");
  EXPECT_EQ(occurrences(run.out, summaryLine), 2u);
  EXPECT_FALSE(readText(work.path / "b.out").empty());

  // in memory, a full disk after a run whose weather file is missing
  MemoryFileSystem files;
  files.files["run.txt"] = "a.txt b.txt";
  files.files["a.txt"] = runInputText({{"outputFile", "a.out"}, {"weatherFile", "none.txt"}});
  files.files["b.txt"] = runInputText({{"outputFile", "b.out"}});
  files.files["a.out"] = "the report of the run before";
  files.files["weather.txt"] = constantWeather(30, 16);
  files.failingWrites["a.out"] = ENOSPC;
  run = runOnFiles(files, "1\n0\n");
  std::string passes;
  for (int pass = 0; pass < 8; ++pass) passes += weatherMissing;
  EXPECT_EQ(run.err,
            passes + outputNotWritten + "\ntarven: cannot write a.out: No space left on device\n");
  EXPECT_EQ(files.files["a.out"], "");
  EXPECT_FALSE(files.files["b.out"].empty());
}

// An input longer than the read limit is read up to it and reported; the
// model needs only its start, so the results are those of the whole file.
TEST(FileSafety, InputLongerThanTheReadLimitIsReported) {
  ScratchFolder work;
  const std::string weather = constantWeather(30, 16);
  writeText(work.path / "run.txt", "a.txt");
  writeText(work.path / "a.txt", runInputText({{"outputFile", "a.out"}}));
  writeText(work.path / "weather.txt", weather);
  const ProgramRun whole = runInFolder(work.path, "1\n0\n");
  const std::string wholeReport = readText(work.path / "a.out");
  writeText(work.path / "weather.txt", weather + std::string(100000, ' ') + "trailing words");

  const auto previous = fs::current_path();
  fs::current_path(work.path);
  DiskFileSystem files;
  files.readLimit = weather.size() + 1000;
  const ProgramRun cut = runOnFiles(files, "1\n0\n");
  fs::current_path(previous);
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.err, "tarven: cannot read all of weather.txt: it is longer than " +
                         std::to_string(files.readLimit) + " bytes\n");
  EXPECT_EQ(cut.out, whole.out);
  EXPECT_EQ(readText(work.path / "a.out"), wholeReport);
}

// A stream buffer that takes `room` bytes, then fails every write, as
// standard output on a full device does.
class FailingConsole : public std::streambuf {
 public:
  explicit FailingConsole(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    if (taken.size() >= room_) return traits_type::eof();
    taken.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t room_;
};

// When standard output cannot be written, the program ends with exit status
// 1 after the step of the dialogue in which that happened: before reading an
// answer to a prompt it could not show, after the runs of the list (whose
// output files are all written).
TEST(FileSafety, ConsoleThatCannotBeWrittenEndsTheDialogueWithStatusOne) {
  struct Case {
    const char* what;
    std::size_t room;
    std::size_t outputFiles;
  };
  const Case cases[] = {
      {"from the start", 0, 0},
      {"during the runs", 2000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.files["run.txt"] = "a.txt a2.txt a3.txt";
    for (const char* name : {"a", "a2", "a3"})
      files.files[std::string(name) + ".txt"] =
          runInputText({{"outputFile", std::string(name) + ".out"}});
    files.files["weather.txt"] = constantWeather(30, 16);
    FailingConsole console(c.room);
    std::ostream out(&console);
    std::istringstream in("1\n1\n0\n");
    std::ostringstream err;
    EXPECT_EQ(runProgram({in, out, err}, files, fixedTime), 1);
    EXPECT_EQ(files.files.size(), 5 + c.outputFiles);
    EXPECT_EQ(err.str(), "");
    // no answer was read after the failing step
    std::string rest;
    std::getline(in, rest, '\0');
    EXPECT_EQ(rest, c.room == 0 ? "1\n1\n0\n" : "\n1\n0\n");
  }
}

struct BatchRun {
  std::string out, err;
  int status = -1;
};

BatchRun batchIn(const fs::path& folder, const std::vector<std::string>& arguments) {
  const auto previous = fs::current_path();
  fs::current_path(folder);
  DiskFileSystem files;
  std::istringstream in;
  std::ostringstream out, err;
  BatchRun run;
  run.status = batchMain(arguments, {in, out, err}, files, fixedTime);
  fs::current_path(previous);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// A table or results database that is the run list, a run input file or
// weather file of the list, or another of them, is refused before anything
// is written: no table, no database, no output file, every input as it was.
TEST(FileSafety, BatchRefusesATableThatIsAnInputBeforeWritingAnything) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::string prefix = "tarven-batch: cannot write ";
  const Case cases[] = {
      {{"--stages", "run.txt"}, prefix + "run.txt: it is the run list\n"},
      {{"--list", "list.txt", "--daily", "list.txt"}, prefix + "list.txt: it is the run list\n"},
      {{"--daily", "weather.txt"}, prefix + "weather.txt: it is the weather file of a.txt\n"},
      {{"--stages", "s.csv", "--daily", "./b.txt"},
       prefix + "./b.txt: it is the run input file b.txt\n"},
      {{"--stages", "s.csv", "--daily", "s.csv"}, prefix + "s.csv: it is the stages table\n"},
      {{"--stages", "new.csv", "--daily", "./new.csv"},
       prefix + "./new.csv: it is the stages table\n"},
      {{"--results", "weather.txt", "--replace"},
       prefix + "weather.txt: it is the weather file of a.txt\n"},
      {{"--daily", "r.db", "--results", "r.db"}, prefix + "r.db: it is the daily table\n"},
  };
  for (const Case& c : cases) {
    std::string arguments;
    for (const std::string& argument : c.arguments) arguments += " " + argument;
    SCOPED_TRACE(arguments);
    ScratchFolder work;
    writeTwoRuns(work.path, "a.out");
    writeText(work.path / "run.txt", "a.txt b.txt\n");
    writeText(work.path / "list.txt", "a.txt b.txt\n");
    writeText(work.path / "s.csv", "the table of the batch before\n");
    const std::map<std::string, std::string> before = filesIn(work.path);
    const BatchRun run = batchIn(work.path, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(differences(before, filesIn(work.path)), "");
  }
}

// An output file of a run that is a table of the batch is not written; the
// table keeps every row.
TEST(FileSafety, BatchDoesNotLetAnOutputFileReplaceItsTable) {
  ScratchFolder work;
  writeTwoRuns(work.path, "stages.csv");
  writeText(work.path / "run.txt", "a.txt b.txt\n");
  const BatchRun run = batchIn(work.path, {"--quiet", "--stages", "stages.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            outputNotWritten + "\ntarven-batch: cannot write stages.csv: it is the stages table\n");
  const std::string table = readText(work.path / "stages.csv");
  EXPECT_EQ(table.rfind("position,input_file,", 0), 0u);
  EXPECT_EQ(occurrences(table, "\r\n"), 3u);
  EXPECT_NE(table.find("\r\n2,b.txt,"), std::string::npos);
}

// A lost write of an output file is a failure of its run (failures column,
// exit 1); a table whose write fails is left empty and the batch ends with
// exit status 2, after every run.
TEST(FileSafety, BatchCountsLostWritesAsFailures) {
  MemoryFileSystem files;
  files.files["run.txt"] = "a.txt b.txt";
  files.files["a.txt"] = runInputText({{"outputFile", "a.out"}});
  files.files["b.txt"] = runInputText({{"outputFile", "b.out"}});
  files.files["weather.txt"] = constantWeather(30, 16);
  files.failingWrites["a.out"] = EDQUOT;
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(batchMain({"--quiet", "--stages", "s.csv"}, {in, out, err}, files, fixedTime), 1);
  EXPECT_EQ(err.str(),
            outputNotWritten + "\ntarven-batch: cannot write a.out: Disk quota exceeded\n");
  const std::string& table = files.files["s.csv"];
  const std::string failures =
      "Output File could not open!; cannot write a.out: Disk quota exceeded";
  EXPECT_NE(table.find("\r\n1,a.txt,"), std::string::npos);
  EXPECT_NE(table.find("," + failures + "\r\n2,b.txt,"), std::string::npos) << table;
  EXPECT_EQ(table.substr(table.size() - 3), ",\r\n");  // b.txt: no failure

  files.failingWrites.erase("a.out");
  files.failingWrites["d.csv"] = ENOSPC;
  std::ostringstream err2;
  EXPECT_EQ(batchMain({"--quiet", "--stages", "s.csv", "--daily", "d.csv"}, {in, out, err2}, files,
                      fixedTime),
            2);
  EXPECT_EQ(err2.str(), "tarven-batch: cannot write d.csv: No space left on device\n");
  EXPECT_EQ(files.files["d.csv"], "");
  EXPECT_EQ(occurrences(files.files["s.csv"], "\r\n"), 3u);
  EXPECT_FALSE(files.files["b.out"].empty());
}

// The checker finds the output files that the program would refuse and the
// inputs it would read only in part; a FIFO among the inputs is a file it
// cannot open, not one it waits for.
TEST(FileSafety, CheckReportsAnOutputFileThatIsAnInput) {
  struct Case {
    const char* outputOfA;
    std::string error;
  };
  const std::string refused =
      "; the program does not write it and reports \"" + outputNotWritten + "\"\n";
  const Case cases[] = {
      {"weather.txt", "output file 'weather.txt' is the weather file of this run" + refused},
      {"a.txt", "output file 'a.txt' is this run input file" + refused},
      {"run.txt", "output file 'run.txt' is the run list" + refused},
      {"a.out", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputOfA);
    MemoryFileSystem files;
    files.files["run.txt"] = "a.txt";
    files.files["a.txt"] = runInputText({{"outputFile", c.outputOfA}});
    files.files["weather.txt"] = constantWeather(30, 16);
    std::ostringstream out, err;
    const int status = checkMain({}, files, out, err);
    EXPECT_EQ(status, c.error.empty() ? 0 : 1) << out.str();
    if (c.error.empty()) continue;
    // one error, on a line about the run input file
    const std::string report = out.str();
    const std::size_t at = report.find(": error: " + c.error);
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.rfind("a.txt:", at), report.rfind('\n', at) + 1) << report;
    EXPECT_EQ(occurrences(report, ": error: "), 1u) << report;
  }

  // a weather file longer than the read limit
  MemoryFileSystem files;
  files.files["run.txt"] = "a.txt";
  files.files["a.txt"] = runInputText({});
  files.files["weather.txt"] = constantWeather(30, 16) + std::string(5000, ' ');
  files.readLimit = files.files["weather.txt"].size() - 1000;
  std::ostringstream report, usage;
  EXPECT_EQ(checkMain({}, files, report, usage), 1);
  EXPECT_EQ(report.str().rfind("weather.txt:1:1: error: the file is longer than " +
                                   std::to_string(files.readLimit) +
                                   " bytes; the program reads no further\n",
                               0),
            0u)
      << report.str();

  ScratchFolder work;
  writeText(work.path / "run.txt", "a.txt");
  ASSERT_EQ(::mkfifo((work.path / "a.txt").c_str(), 0600), 0);
  const auto previous = fs::current_path();
  fs::current_path(work.path);
  DiskFileSystem disk;
  std::ostringstream out, err;
  ::alarm(60);
  EXPECT_EQ(checkMain({}, disk, out, err), 1);
  ::alarm(0);
  fs::current_path(previous);
  EXPECT_NE(out.str().find("run input file 'a.txt' does not exist or cannot be opened"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace tarven::testing
