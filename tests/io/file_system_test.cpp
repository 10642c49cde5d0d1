// The file layer: only regular files are read, and no further than the read
// limit; an output file is written over in place, under a lock, and left
// empty when its write fails; a file to keep is never written; a directory,
// an empty name or a name with a NUL byte is neither read nor written.

#include "io/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "support/program_runner.h"

namespace tarven::testing {
namespace {

namespace fs = std::filesystem;

std::string lettered(std::size_t size) {
  std::string text(size, 'x');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

struct stat statusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(DiskFileSystem, ReadsWholeFilesAroundTheSizeOfItsBuffer) {
  ScratchFolder folder;
  DiskFileSystem files;
  // empty, small, one byte either side of the 64 KiB read buffer, and several buffers
  for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
    const std::string text = lettered(size);
    const std::string name = (folder.path / ("file" + std::to_string(size) + ".txt")).string();
    writeText(name, text);
    std::string contents = "left over";
    const FileRead read = files.readFile(name, contents);
    ASSERT_TRUE(read) << size;
    EXPECT_FALSE(read.cutAtLimit) << size;
    EXPECT_EQ(contents, text) << size;
    const auto stream = files.openFile(name);
    ASSERT_NE(stream, nullptr) << size;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}), text) << size;
    EXPECT_FALSE(stream->cutAtLimit()) << size;
  }
}

// A FIFO, a device or a directory is no file to read: it cannot be opened,
// and trying neither waits for a writer nor reads without end.
TEST(DiskFileSystem, OnlyRegularFilesAreRead) {
  ScratchFolder folder;
  const fs::path fifo = folder.path / "weather.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder.path / "weather.txt");
  fs::create_symlink("/dev/zero", folder.path / "zero.txt");
  DiskFileSystem files;
  for (const fs::path& path :
       {fifo, folder.path / "weather.txt", fs::path("/dev/zero"), folder.path / "zero.txt",
        fs::path("/dev/null"), folder.path / "missing.txt", fs::path()}) {
    std::string contents = "left over";
    EXPECT_FALSE(files.readFile(path.string(), contents)) << path;
    EXPECT_EQ(contents, "") << path;
    EXPECT_EQ(files.openFile(path.string()), nullptr) << path;
  }
}

// A file longer than the read limit is read up to it and said to be cut; one of
// exactly the limit is read whole. So too a stream, which can still go back
// to its start (as the byte-order mark check does).
TEST(FileSystem, ReadsStopAtTheReadLimit) {
  ScratchFolder folder;
  DiskFileSystem disk;
  MemoryFileSystem memory;
  constexpr std::size_t limit = 70000;  // more than one read buffer
  for (FileSystem* files : {static_cast<FileSystem*>(&disk), static_cast<FileSystem*>(&memory)}) {
    files->readLimit = limit;
    for (std::size_t size : {limit - 1, limit, limit + 1, 3 * limit}) {
      const std::string name = (folder.path / ("in" + std::to_string(size))).string();
      writeText(name, lettered(size));
      memory.files[name] = lettered(size);
      const bool cut = size > limit;
      std::string contents;
      const FileRead read = files->readFile(name, contents);
      ASSERT_TRUE(read) << size;
      EXPECT_EQ(read.cutAtLimit, cut) << size;
      EXPECT_EQ(contents, lettered(std::min(size, limit))) << size;

      const auto stream = files->openFile(name);
      ASSERT_NE(stream, nullptr);
      dropByteOrderMark(*stream);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}),
                lettered(std::min(size, limit)))
          << size;
      EXPECT_EQ(stream->cutAtLimit(), cut) << size;
    }
  }
}

TEST(DiskFileSystem, ADirectoryOrAnEmptyNameCannotBeWritten) {
  ScratchFolder folder;
  fs::create_directory(folder.path / "run.out");
  DiskFileSystem files;
  WriteResult result;
  for (const std::string& name : {(folder.path / "run.out").string(), std::string()}) {
    EXPECT_EQ(files.writeFile(name, "V-STAGE\n", {}).status, WriteStatus::notOpened) << name;
    EXPECT_EQ(files.createFile(name, {}, result), nullptr) << name;
    EXPECT_EQ(result.status, WriteStatus::notOpened) << name;
  }
  EXPECT_TRUE(fs::is_directory(folder.path / "run.out"));
  EXPECT_TRUE(files.writeFile((folder.path / "new.out").string(), "V-STAGE\n", {}).ok());
  EXPECT_EQ(readText(folder.path / "new.out"), "V-STAGE\n");
}

// A NUL byte ends a path for the operating system: a name with one inside
// must not reach the file named by the part before it.
TEST(FileSystem, NameWithNulByteNamesNoFile) {
  const std::string withNul = std::string("data.txt") + '\0' + "more";
  ScratchFolder work;
  writeText(work.path / "data.txt", "contents");
  const auto previous = fs::current_path();
  fs::current_path(work.path);
  DiskFileSystem disk;
  MemoryFileSystem memory;
  memory.files["data.txt"] = "contents";
  for (FileSystem* files : {static_cast<FileSystem*>(&disk), static_cast<FileSystem*>(&memory)}) {
    std::string text = "left over";
    WriteResult result;
    EXPECT_FALSE(files->readFile(withNul, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(files->writeFile(withNul, "x", {}).status, WriteStatus::notOpened);
    EXPECT_EQ(files->createFile(withNul, {}, result), nullptr);
    EXPECT_FALSE(files->identify(withNul));
    EXPECT_FALSE(files->readFile("", text));
    EXPECT_EQ(files->writeFile("", "x", {}).status, WriteStatus::notOpened);
    EXPECT_TRUE(files->readFile("data.txt", text));
    EXPECT_EQ(text, "contents");
  }
  fs::current_path(previous);
  EXPECT_EQ(readText(work.path / "data.txt"), "contents");
  EXPECT_EQ(memory.files.size(), 1u);
}

// Rewriting a file keeps the file: its inode, its permissions and its other
// names; a shorter text leaves nothing of the longer one behind.
TEST(DiskFileSystem, RewritingKeepsTheFileAndCutsItToTheNewLength) {
  ScratchFolder folder;
  const fs::path out = folder.path / "run.out";
  DiskFileSystem files;
  ASSERT_TRUE(files.writeFile(out.string(), lettered(5000), {}).ok());
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  fs::create_hard_link(out, folder.path / "linked.out");
  const struct stat before = statusOf(out);
  for (std::size_t size : {300u, 9000u, 0u, 40u}) {
    ASSERT_TRUE(files.writeFile(out.string(), lettered(size), {}).ok()) << size;
    EXPECT_EQ(readText(out), lettered(size)) << size;
    EXPECT_EQ(readText(folder.path / "linked.out"), lettered(size)) << size;
  }
  const struct stat after = statusOf(out);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_nlink, 2u);
}

// A file to keep is not written under any of its names, and not emptied.
TEST(FileSystem, AFileToKeepIsNotWrittenUnderAnyName) {
  ScratchFolder folder;
  const auto previous = fs::current_path();
  fs::current_path(folder.path);
  writeText("weather.txt", "records");
  fs::create_hard_link("weather.txt", "linked.txt");
  fs::create_symlink("weather.txt", "symlink.txt");
  writeText("other.txt", "other");
  DiskFileSystem disk;
  MemoryFileSystem memory;
  memory.files["weather.txt"] = "records";
  memory.files["other.txt"] = "other";
  for (FileSystem* files : {static_cast<FileSystem*>(&disk), static_cast<FileSystem*>(&memory)}) {
    const bool onDisk = files == &disk;
    const std::vector<FileIdentity> keep{*files->identify("other.txt"),
                                         *files->identify("weather.txt")};
    for (const std::string name : {"weather.txt", "./weather.txt", "linked.txt", "symlink.txt"}) {
      if (!onDisk && name != "weather.txt") continue;  // in memory each name is a file
      const WriteResult written = files->writeFile(name, "report", keep);
      EXPECT_EQ(written.status, WriteStatus::isKept) << name;
      EXPECT_EQ(written.kept, 1u) << name;
      WriteResult created;
      EXPECT_EQ(files->createFile(name, keep, created), nullptr) << name;
      EXPECT_EQ(created.status, WriteStatus::isKept) << name;
    }
    std::string text;
    ASSERT_TRUE(files->readFile("weather.txt", text));
    EXPECT_EQ(text, "records");
    EXPECT_TRUE(files->writeFile("new.out", "report", keep).ok());
    ASSERT_TRUE(files->readFile("new.out", text));
    EXPECT_EQ(text, "report");
  }
  fs::current_path(previous);
}

// A write that fails after the file was opened leaves the file empty, never
// holding a cut report: a device that is full, a file size limit reached in
// the middle of the text, a memory file set to fail as a full disk would.
TEST(FileSystem, AFailedWriteLeavesTheFileEmpty) {
  ScratchFolder folder;
  const fs::path full = folder.path / "full.out";
  fs::create_symlink("/dev/full", full);
  DiskFileSystem disk;
  WriteResult written = disk.writeFile(full.string(), "report", {});
  EXPECT_EQ(written.status, WriteStatus::failed);
  EXPECT_EQ(written.error, ENOSPC);

  // the file size limit, as `ulimit -f` sets it, with SIGXFSZ ignored as
  // the programs do: the write past the limit fails with EFBIG
  const fs::path limited = folder.path / "limited.out";
  writeText(limited, lettered(900));
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  written = disk.writeFile(limited.string(), lettered(2500), {});
  WriteResult opened;
  auto table = disk.createFile((folder.path / "table.csv").string(), {}, opened);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->write(lettered(600)));
  EXPECT_FALSE(table->write(lettered(600)));
  EXPECT_FALSE(table->write("x"));
  const WriteResult tableClosed = table->close();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(written.status, WriteStatus::failed);
  EXPECT_EQ(written.error, EFBIG);
  EXPECT_EQ(fs::file_size(limited), 0u);
  EXPECT_EQ(tableClosed.status, WriteStatus::failed);
  EXPECT_EQ(tableClosed.error, EFBIG);
  EXPECT_EQ(fs::file_size(folder.path / "table.csv"), 0u);

  MemoryFileSystem memory;
  memory.files["a.out"] = "old report";
  memory.failingWrites["a.out"] = ENOSPC;
  written = memory.writeFile("a.out", "report", {});
  EXPECT_EQ(written.status, WriteStatus::failed);
  EXPECT_EQ(written.error, ENOSPC);
  EXPECT_EQ(memory.files["a.out"], "");
}

// Writing waits for the lock that another process holds on the file, so
// that the two never mix their bytes; a table, written for long, does not
// wait but says another process is writing it.
TEST(DiskFileSystem, WritesWaitForTheLockOfAnotherWriter) {
  ScratchFolder folder;
  const fs::path out = folder.path / "run.out";
  writeText(out, "the other writer's report\n");
  const int other = ::open(out.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  DiskFileSystem files;
  WriteResult opened;
  EXPECT_EQ(files.createFile(out.string(), {}, opened), nullptr);
  EXPECT_EQ(opened.status, WriteStatus::notOpened);
  EXPECT_EQ(opened.error, EWOULDBLOCK);

  std::atomic<bool> done = false;
  std::thread writer([&] {
    DiskFileSystem own;  // as another process would, through a descriptor of its own
    EXPECT_TRUE(own.writeFile(out.string(), "this report\n", {}).ok());
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(done);
  EXPECT_EQ(readText(out), "the other writer's report\n");
  ::close(other);  // releases the lock
  writer.join();
  EXPECT_EQ(readText(out), "this report\n");
}

// A table is emptied when opened and takes its pieces one after the other;
// a FIFO that nobody reads cannot be opened, rather than blocking.
TEST(DiskFileSystem, TablesAndOutputsThatAreNoRegularFiles) {
  ScratchFolder folder;
  const fs::path csv = folder.path / "stages.csv";
  writeText(csv, lettered(10000));
  DiskFileSystem files;
  WriteResult opened;
  auto table = files.createFile(csv.string(), {}, opened);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(fs::file_size(csv), 0u);
  EXPECT_TRUE(table->write("header\r\n"));
  EXPECT_TRUE(table->write("row 1\r\n"));
  EXPECT_EQ(readText(csv), "header\r\nrow 1\r\n");  // each piece is in the file at once
  EXPECT_TRUE(table->close().ok());
  EXPECT_EQ(table->identity(), *files.identify(csv.string()));

  const fs::path fifo = folder.path / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(files.writeFile(fifo.string(), "report", {}).status, WriteStatus::notOpened);
  EXPECT_TRUE(files.writeFile("/dev/null", "report", {}).ok());
}

// Standard output on a device that is full: the first error is kept, and
// the stream fails as its line ends are flushed.
TEST(DescriptorOutputStream, KeepsTheErrorOfAFailedWrite) {
  ScratchFolder folder;
  const fs::path path = folder.path / "console.txt";
  {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(descriptor, 0);
    DescriptorOutputStream out(descriptor);
    out << "Site           : \t"
        << "NEWYORK" << std::endl;
    EXPECT_EQ(readText(path), "Site           : \tNEWYORK\n");
    out << std::string(100000, 'x') << '\n';
    EXPECT_TRUE(out.good());
    EXPECT_EQ(out.error(), 0);
    out.flush();
    EXPECT_EQ(fs::file_size(path), 26u + 100001u);
    ::close(descriptor);
  }
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  DescriptorOutputStream out(full);
  out << "Enter '1' to start or '0' to quit" << std::endl;
  EXPECT_FALSE(out.good());
  EXPECT_EQ(out.error(), ENOSPC);
  ::close(full);
}

}  // namespace
}  // namespace tarven::testing
