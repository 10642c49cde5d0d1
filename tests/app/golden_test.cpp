// Whole-program runs on complete working directories whose exact outputs are
// known: the console, the error stream and every output file, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/program_runner.h"

namespace tarven::testing {
namespace {

namespace fs = std::filesystem;

// Copies a working directory (without its expected/ folder) into a scratch folder.
void copyWorkingDirectory(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

void expectGolden(const std::string& name) {
  const fs::path source = fs::path(TARVEN_FIXTURES) / name;
  ScratchFolder work;
  copyWorkingDirectory(source, work.path);
  const ProgramRun run = runInFolder(work.path, readText(source / "stdin.txt"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, readText(source / "expected" / "stdout.txt"));
  EXPECT_EQ(run.err, readText(source / "expected" / "stderr.txt"));
  for (const auto& expected : fs::directory_iterator(source / "expected")) {
    const fs::path file = expected.path().filename();
    if (file.extension() != ".out") continue;
    EXPECT_EQ(readText(work.path / file), readText(expected.path())) << "output file " << file;
  }
}

TEST(Golden, WorkedExample) { expectGolden("worked-example"); }
TEST(Golden, S3Option) { expectGolden("s3-option"); }
TEST(Golden, TableOption) { expectGolden("table-option"); }

// The runs of examples/: the console and every output file as committed
// under tests/fixtures/examples-expected (regenerate with
// tests/regenerate-examples-expected after an intended change).
TEST(Golden, Examples) {
  const fs::path source = TARVEN_EXAMPLES;
  const fs::path expected = fs::path(TARVEN_FIXTURES) / "examples-expected";
  ScratchFolder work;
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.is_regular_file() && entry.path().extension() != ".out")
      fs::copy_file(entry.path(), work.path / entry.path().filename());
  const ProgramRun run = runInFolder(work.path, "1\n0\n");
  EXPECT_EQ(run.out, readText(expected / "stdout.txt"));
  EXPECT_EQ(run.err, "");
  int outputFiles = 0;
  for (const auto& file : fs::directory_iterator(expected)) {
    if (file.path().extension() != ".out") continue;
    ++outputFiles;
    EXPECT_EQ(readText(work.path / file.path().filename()), readText(file.path()))
        << "output file " << file.path().filename();
  }
  EXPECT_GE(outputFiles, 3);
}

}  // namespace
}  // namespace tarven::testing
