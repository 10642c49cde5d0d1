// The table of the files each run of a list reads and writes (tarven-check
// --files), which the sweep uses to split a list between folders.

#include "check/run_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "check/check.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

using testing::runInputText;

// Files in memory that count how often each one is read.
struct CountingFileSystem : MemoryFileSystem {
  // The count goes up before the read is passed on, so a read of a path that is absent from the
  // files still counts.
  std::map<std::string, int> reads;
  FileRead readFile(const std::string& path, std::string& contents) override {
    ++reads[path];
    return MemoryFileSystem::readFile(path, contents);
  }
};

// Holds what one in-process run of the tool wrote to each stream and the status it returned, so a
// test can check all three together.
struct Listing {
  std::string out, err;
  int status;
};

// Runs checkMain with string streams in place of standard output and standard error and the given
// file system in place of the disk, then hands back the captured text.
Listing listFiles(FileSystem& files, const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = checkMain(arguments, files, out, err);
  return {out.str(), err.str(), status};
}

// Column order of every listing: position in the list, the run input's name, then the weather and
// output files that run input names, tab-separated.
const char* const header = "position\trun_input\tweather_file\toutput_file\n";

TEST(RunFiles, EveryNameOfTheListInOrderWithWhatItsRunInputNames) {
  CountingFileSystem files;
  files.files = {
      // names on one line and on several, a duplicate, a missing file
      {"run.txt", "writes.txt  silent.txt\n\twrites.txt missing.txt\r\ncut.txt bom.txt"},
      {"writes.txt", runInputText({{"weatherFile", "wx/NY.txt"}, {"outputFile", "out/a.out"}})},
      {"silent.txt", runInputText({{"weatherFile", "SEA.txt"}, {"outputSwitch", "0"}})},
      // the reading stops at the output switch: the output file is never read
      {"cut.txt", runInputText({{"weatherFile", "NY.txt"}, {"outputSwitch", "yes"}})},
      {"bom.txt",
       "\xEF\xBB\xBF" + runInputText({{"weatherFile", "B.txt"}, {"outputFile", "b.out"}})},
  };
  // With only --files and no --list, the tool reads run.txt; the read count of that name is
  // checked at the end.
  const Listing listing = listFiles(files, {"--files"});
  EXPECT_EQ(listing.status, 0) << listing.err;
  // Positions number every name from 1 in list order, so the repeated writes.txt becomes row 3
  // with row 1's columns. A name that cannot be read keeps its row with empty columns. An output
  // switch of 0 leaves the output column empty, and the byte-order mark does not hide bom.txt's
  // keys.
  EXPECT_EQ(listing.out, std::string(header) +
                             "1\twrites.txt\twx/NY.txt\tout/a.out\n"
                             "2\tsilent.txt\tSEA.txt\t\n"
                             "3\twrites.txt\twx/NY.txt\tout/a.out\n"
                             "4\tmissing.txt\t\t\n"
                             "5\tcut.txt\tNY.txt\t\n"
                             "6\tbom.txt\tB.txt\tb.out\n");
  // writes.txt appears twice in the list but is read once, so a name's second row reuses what was
  // read the first time.
  EXPECT_EQ(files.reads["writes.txt"], 1) << "a run input named twice is read twice";
  EXPECT_EQ(files.reads["run.txt"], 1);
}

TEST(RunFiles, ARunInputNamedManyTimesIsReadOnce) {
  CountingFileSystem files;
  std::string list = "\xEF\xBB\xBF";  // a byte-order mark before the first name
  // Even i writes "a.txt " and odd i writes "b.txt\n", so position 1 is a.txt, position 2 is
  // b.txt, and so on, 10000 of each.
  for (int i = 0; i < 20000; ++i) list += i % 2 ? "b.txt\n" : "a.txt ";
  files.files = {{"other.list", list},
                 {"a.txt", runInputText({{"weatherFile", "A.wx"}, {"outputFile", "same.out"}})},
                 {"b.txt", runInputText({{"weatherFile", "B.wx"}, {"outputFile", "same.out"}})}};
  const Listing listing = listFiles(files, {"--files", "--list", "other.list"});
  EXPECT_EQ(listing.status, 0) << listing.err;
  // Each name is read once despite 10000 mentions.
  EXPECT_EQ(files.reads["a.txt"], 1);
  EXPECT_EQ(files.reads["b.txt"], 1);
  std::istringstream lines(listing.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line + "\n", header);
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    // Odd positions are a.txt and even ones b.txt; both run inputs name the same output file, and
    // the listing still prints it on every row.
    const std::string expected =
        std::to_string(n) + (n % 2 ? "\ta.txt\tA.wx" : "\tb.txt\tB.wx") + "\tsame.out";
    if (line != expected) {
      // n + 1 because the header is the first line of the output.
      ADD_FAILURE() << "line " << n + 1 << ": " << line << ", not " << expected;
      break;
    }
  }
  EXPECT_EQ(n, 20000);
}

TEST(RunFiles, WrongUseAndAnUnreadableListExitWithTwoAndListNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {"no run list", {"--files", "--list", "none.txt"}, "cannot open the run list none.txt"},
      {"a file besides the list", {"--files", "a.txt"}, "--files takes one run list"},
      {"two lists",
       {"--files", "--list", "run.txt", "--list", "run.txt"},
       "--files takes one run list"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    // Both run.txt and a.txt exist, so the first case fails only because none.txt is absent, and
    // the other two fail only because of their arguments.
    files.files = {{"run.txt", "a.txt"}, {"a.txt", runInputText({})}};
    // A fresh file system per case keeps one case's reads from affecting the next.
    const Listing listing = listFiles(files, c.arguments);
    EXPECT_EQ(listing.status, 2) << c.what;
    EXPECT_EQ(listing.out, "") << c.what;
    EXPECT_NE(listing.err.find(c.message), std::string::npos) << c.what << ": " << listing.err;
  }
}

}  // namespace
}  // namespace tarven
