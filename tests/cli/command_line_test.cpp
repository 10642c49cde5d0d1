// The front door of the tools: what each fault says on standard error and
// the exit status it ends the tool with, in both families' words.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "version.h"

namespace tarven {
namespace {

// Stays -1 unless runTool returns a status.
struct DoorRun {
  int status = -1;
  std::string out, err;
};

// Builds a CLI::App named "tool", gives it the family's wording and a help epilogue, then lets
// runTool parse the arguments and call work. Both streams are captured as text.
DoorRun throughTheDoor(ToolFamily family, const std::vector<std::string>& arguments,
                       const std::function<int()>& work) {
  CLI::App app("A tool.", "tool");
  describeTool(app, "Exit status: 0 done.", family);
  std::ostringstream out, err;
  DoorRun run;
  run.status = runTool(app, arguments, {out, err}, family, work);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(CommandLine, FaultsEndTheToolWithTheirStatusAndMessage) {
  struct Case {
    const char* what;
    std::function<int()> work;
    int status;
    std::string err;
  };
  // Expected mapping: work's return value becomes the status. A UsageError gets the tool's name as
  // a prefix and status 2. A ToolFault prints its message unprefixed and exits with the status it
  // carries. Any other exception gets the prefix and status 1.
  const Case cases[] = {
      {"done", [] { return 0; }, 0, ""},
      {"a run failed", [] { return 1; }, 1, ""},
      {"wrong use", []() -> int { throw UsageError("--stages: unknown stage 'r9'"); }, 2,
       "tool: --stages: unknown stage 'r9'\n"},
      {"a fault at its place",
       []() -> int { throw ToolFault("obs.csv:2:7: error: unknown stage", 2, false); }, 2,
       "obs.csv:2:7: error: unknown stage\n"},
      {"a file that cannot be read whole",
       []() -> int { throw ToolFault("r.txt: error: cannot be read", 1, false); }, 1,
       "r.txt: error: cannot be read\n"},
      {"any other error", []() -> int { throw std::runtime_error("out.csv: cannot be written"); },
       1, "tool: out.csv: cannot be written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No arguments, so parsing succeeds and work runs every time.
    const DoorRun run = throughTheDoor(ToolFamily::analysis, {}, c.work);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST(CommandLine, HelpVersionAndMistakesInEachFamilysWords) {
  bool worked = false;
  const auto work = [&] {
    worked = true;
    return 0;
  };
  for (const ToolFamily family : {ToolFamily::runLists, ToolFamily::analysis}) {
    SCOPED_TRACE(family == ToolFamily::runLists ? "run lists" : "analysis");
    const DoorRun version = throughTheDoor(family, {"--version"}, work);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tool ") + programVersion + "\n");
    const DoorRun help = throughTheDoor(family, {"--help"}, work);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status: 0 done.\n"), std::string::npos);
    // The help text shows "Print this help and exit" only in the run-lists family.
    EXPECT_EQ(help.out.find("Print this help and exit") != std::string::npos,
              family == ToolFamily::runLists);
    const DoorRun mistake = throughTheDoor(family, {"--bogus"}, work);
    EXPECT_EQ(mistake.status, 2);
    EXPECT_EQ(mistake.out, "");
    EXPECT_TRUE(mistake.err.starts_with("tool: The following argument was not expected: --bogus\n"))
        << mistake.err;
    // The closing hint after a mistake is worded differently in each family.
    EXPECT_TRUE(mistake.err.ends_with(family == ToolFamily::runLists
                                          ? "Run 'tool --help' for more information.\n"
                                          : "\nRun tool --help for the options.\n"))
        << mistake.err;
  }
  // --version, --help and an unknown option each end the tool before work is called.
  EXPECT_FALSE(worked);
}

TEST(CommandLine, SplitsListsAndReadsWholeNumbers) {
  // Pieces are split at commas, blanks and tabs around them are trimmed, and empty pieces are
  // dropped.
  EXPECT_EQ(splitList(" r1, r7 ,,\tr5"), (std::vector<std::string>{"r1", "r7", "r5"}));
  EXPECT_TRUE(splitList("").empty());
  EXPECT_EQ(parseNumber("2.5"), 2.5);
  // Rejected: empty text, trailing characters, a leading blank, infinity, NaN and a value too
  // large to be finite.
  for (const char* text : {"", "2.5x", " 2", "inf", "nan", "1e999"})
    EXPECT_FALSE(parseNumber(text)) << text;
}

}  // namespace
}  // namespace tarven
