// The file layer: names that name no file, on disk and in memory alike.

#include "io/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_runner.h"

namespace tarven::testing {
namespace {

// A NUL byte ends a path for the operating system: a name with one inside
// must not reach the file named by the part before it.
TEST(FileSystem, NameWithNulByteNamesNoFile) {
  const std::string withNul = std::string("data.txt") + '\0' + "more";
  ScratchFolder work;
  writeText(work.path / "data.txt", "contents");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(work.path);
  DiskFileSystem disk;
  MemoryFileSystem memory;
  memory.files["data.txt"] = "contents";
  for (FileSystem* files : {static_cast<FileSystem*>(&disk), static_cast<FileSystem*>(&memory)}) {
    std::string text = "left over";
    EXPECT_FALSE(files->readFile(withNul, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(files->createFile(withNul), nullptr);
    EXPECT_FALSE(files->readFile("", text));
    EXPECT_EQ(files->createFile(""), nullptr);
    EXPECT_TRUE(files->readFile("data.txt", text));
    EXPECT_EQ(text, "contents");
  }
  std::filesystem::current_path(previous);
  EXPECT_EQ(readText(work.path / "data.txt"), "contents");
  EXPECT_EQ(memory.files.size(), 1u);
}

}  // namespace
}  // namespace tarven::testing
