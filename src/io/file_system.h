#pragma once
// The files a run reads and writes, behind one small interface, so that the
// whole program can run on the real working directory or on files held in
// memory (tests, benchmarks, fuzzing).
//
// Inputs (the run list, run input files, weather files) are read only when
// they are regular files, and no further than a limit. Outputs are written
// whole: a file that exists is written over in place and cut to its new
// length, under an advisory lock, so that it keeps its inode, permissions
// and links and two processes never mix their bytes in one file. A write
// that fails leaves the file empty, never holding a report that looks
// complete but is cut.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

// The most bytes read of one input file: far more than any run list, run
// input or weather file needs, and little enough that a huge file cannot
// exhaust the memory.
inline constexpr std::size_t defaultReadLimit = std::size_t{64} << 20;

// The file a name stands for, whatever the name: two names of one file (a
// link, "./run.txt" and "run.txt") have one identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class WriteStatus {
  written,
  notOpened,  // the file cannot be opened or created (no such folder, no permission, ...)
  isKept,     // the name stands for one of the files to keep; nothing was written
  failed,     // opened, but a write or the close failed; the file is left empty
};

// What became of a file written.
struct WriteResult {
  WriteStatus status = WriteStatus::written;
  int error = 0;         // the system's error number of notOpened and failed
  std::size_t kept = 0;  // isKept: which of the files to keep the name stands for
  bool ok() const { return status == WriteStatus::written; }
};

// A file written a piece at a time (a table, row by row): each piece reaches
// the file whole, with one system call, so that a program killed between two
// pieces leaves only whole pieces behind.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Adds `bytes` after what was written before. After a failure the file is
  // emptied, and this and every later write return false.
  virtual bool write(std::string_view bytes) = 0;
  // Ends the file; the result of every write and of the close.
  virtual WriteResult close() = 0;
  // The file written.
  virtual FileIdentity identity() const = 0;
};

// How the reading of an input file went: whether it could be read, and
// whether it is longer than the read limit, so that only its first part was
// read. Tests true when the file could be read.
struct FileRead {
  bool opened = false;
  bool cutAtLimit = false;
  explicit operator bool() const { return opened; }
};

// An input file read a piece at a time (the run list).
class InputFile : public std::istream {
 public:
  explicit InputFile(std::streambuf* buffer) : std::istream(buffer) {}
  // Whether the reading stopped at the read limit before the end of the
  // file; known once the stream has come to the limit.
  virtual bool cutAtLimit() const = 0;
};

struct FileSystem {
  virtual ~FileSystem() = default;

  // Reads stop after this many bytes of a file.
  std::size_t readLimit = defaultReadLimit;

  // Reads the whole file into `contents`, up to readLimit bytes. Not opened
  // when the file cannot be opened for reading, or is no regular file (a
  // directory, a FIFO, a device).
  virtual FileRead readFile(const std::string& path, std::string& contents) = 0;
  // A stream that reads the file from its beginning, for files read a word
  // at a time (the run list), up to readLimit bytes. Null when the file
  // cannot be opened for reading or is no regular file. By default it reads
  // the whole file through readFile.
  virtual std::unique_ptr<InputFile> openFile(const std::string& path);
  // The identity of the file a name stands for; none when there is no file.
  virtual std::optional<FileIdentity> identify(const std::string& path) = 0;
  // Makes `contents` the whole content of the file, creating it when there
  // is none, unless the name stands for one of the files in `keep`.
  virtual WriteResult writeFile(const std::string& path, std::string_view contents,
                                std::span<const FileIdentity> keep) = 0;
  // Opens a file to be written a piece at a time, emptied first, unless the
  // name stands for one of the files in `keep`, or another process is
  // writing it (notOpened, with the error number EWOULDBLOCK). Null, with
  // `result` saying why, when it cannot be written.
  virtual std::unique_ptr<OutputFile> createFile(const std::string& path,
                                                 std::span<const FileIdentity> keep,
                                                 WriteResult& result) = 0;
};

// In both file systems an empty name, or one with a NUL byte in it, names no
// file: it cannot be read or written.

// The real file system; paths are relative to the working directory.
struct DiskFileSystem : FileSystem {
  FileRead readFile(const std::string& path, std::string& contents) override;
  std::unique_ptr<InputFile> openFile(const std::string& path) override;
  std::optional<FileIdentity> identify(const std::string& path) override;
  WriteResult writeFile(const std::string& path, std::string_view contents,
                        std::span<const FileIdentity> keep) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path,
                                         std::span<const FileIdentity> keep,
                                         WriteResult& result) override;
};

// Files held in memory by name; each name is a file of its own.
struct MemoryFileSystem : FileSystem {
  std::map<std::string, std::string> files;
  // Names whose writes fail with the given error number (ENOSPC, as on a full
  // disk, say), after the file has been opened: the file is left empty.
  std::map<std::string, int> failingWrites;

  FileRead readFile(const std::string& path, std::string& contents) override;
  std::optional<FileIdentity> identify(const std::string& path) override;
  WriteResult writeFile(const std::string& path, std::string_view contents,
                        std::span<const FileIdentity> keep) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path,
                                         std::span<const FileIdentity> keep,
                                         WriteResult& result) override;

 private:
  std::map<std::string, std::uint64_t> identities_;  // by name, given on first use
};

// Removes a UTF-8 byte-order mark at the start of a file's text, which some
// editors write and which would otherwise stick to the first word.
void dropByteOrderMark(std::string& text);
// The same at the start of a stream that has not been read yet.
void dropByteOrderMark(std::istream& stream);

// Standard output written straight to its descriptor, each flush with whole
// writes, remembering the first error, which std::cout does not tell.
class DescriptorOutputStream : public std::ostream {
 public:
  explicit DescriptorOutputStream(int descriptor);
  ~DescriptorOutputStream() override;
  // The system's error number of the first write that failed; 0 when none.
  int error() const;

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

// What every program does first: opens any of the descriptors 0, 1 and 2
// that is closed on /dev/null, so that no file opened later takes the place
// of a standard stream, and ignores SIGXFSZ, so that a write beyond the
// file size limit (ulimit -f) fails with EFBIG and is reported like any
// other lost write instead of ending the program. False when /dev/null
// cannot be opened.
bool setUpStandardStreams();

}  // namespace tarven
