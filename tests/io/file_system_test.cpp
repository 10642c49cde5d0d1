// The file layer: whole files are read whatever their size, and a directory,
// an empty name or a name with a NUL byte is neither read nor written as a file.

#include "io/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_runner.h"

namespace tarven::testing {
namespace {

TEST(DiskFileSystem, ReadsWholeFilesAroundTheSizeOfItsBuffer) {
  ScratchFolder folder;
  DiskFileSystem files;
  // empty, small, one byte either side of the 64 KiB read buffer, and several buffers
  for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
    std::string text(size, 'x');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    const std::string name = "file" + std::to_string(size) + ".txt";
    writeText(folder.path / name, text);
    std::string contents = "left over";
    ASSERT_TRUE(files.readFile((folder.path / name).string(), contents)) << size;
    EXPECT_EQ(contents, text) << size;
  }
}

TEST(DiskFileSystem, ADirectoryOrAMissingFileCannotBeRead) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path / "weather.txt");
  DiskFileSystem files;
  for (const std::string& path : {(folder.path / "weather.txt").string(),
                                  (folder.path / "missing.txt").string(), std::string()}) {
    std::string contents = "left over";
    EXPECT_FALSE(files.readFile(path, contents)) << path;
    EXPECT_EQ(contents, "") << path;
  }
}

TEST(DiskFileSystem, ADirectoryOrAnEmptyNameCannotBeCreated) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path / "run.out");
  DiskFileSystem files;
  EXPECT_EQ(files.createFile((folder.path / "run.out").string()), nullptr);
  EXPECT_EQ(files.createFile(""), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path / "run.out"));
  auto file = files.createFile((folder.path / "new.out").string());
  ASSERT_NE(file, nullptr);
  *file << "V-STAGE\n";
  file.reset();
  EXPECT_EQ(readText(folder.path / "new.out"), "V-STAGE\n");
}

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
