#pragma once
// The files a run reads and writes, behind one small interface, so that the
// whole program can run on the real working directory or on files held in
// memory (tests, benchmarks, fuzzing).

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace tarven {

struct FileSystem {
  virtual ~FileSystem() = default;
  // Reads the whole file into `contents`. False when the file cannot be
  // opened for reading (missing, unreadable, or a directory).
  virtual bool readFile(const std::string& path, std::string& contents) = 0;
  // A stream that writes the file afresh (an existing file is replaced).
  // Null when the file cannot be created.
  virtual std::unique_ptr<std::ostream> createFile(const std::string& path) = 0;
  // A stream that reads the file from its beginning, for files read a word
  // at a time (the run list). Null when the file cannot be opened for
  // reading. By default it reads the whole file through readFile.
  virtual std::unique_ptr<std::istream> openFile(const std::string& path);
};

// In both file systems an empty name, or one with a NUL byte in it, names no
// file: it cannot be read or created.

// The real file system; paths are relative to the working directory.
struct DiskFileSystem : FileSystem {
  bool readFile(const std::string& path, std::string& contents) override;
  std::unique_ptr<std::ostream> createFile(const std::string& path) override;
  std::unique_ptr<std::istream> openFile(const std::string& path) override;
};

// Files held in memory by name. A created file takes its contents when its
// stream is destroyed.
struct MemoryFileSystem : FileSystem {
  std::map<std::string, std::string> files;
  bool readFile(const std::string& path, std::string& contents) override;
  std::unique_ptr<std::ostream> createFile(const std::string& path) override;
};

// Removes a UTF-8 byte-order mark at the start of a file's text, which some
// editors write and which would otherwise stick to the first word.
void dropByteOrderMark(std::string& text);
// The same at the start of a stream that has not been read yet.
void dropByteOrderMark(std::istream& stream);

}  // namespace tarven
