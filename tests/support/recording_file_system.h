#pragma once
// A file system that hands every call on to another one and records it: what
// was asked (a whole-file read, the creation of a file, a stream to read), of
// which path, and whether it succeeded. Tests use it to see which files the
// whole program touches, and how often.

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "io/file_system.h"

namespace tarven::testing {

enum class FileAccessKind { read, create, open };

struct FileAccess {
  FileAccessKind kind;
  std::string path;
  bool succeeded;

  bool operator==(const FileAccess&) const = default;
};

struct RecordingFileSystem : FileSystem {
  explicit RecordingFileSystem(FileSystem& files) : inner(files) {}

  bool readFile(const std::string& path, std::string& contents) override {
    const bool read = inner.readFile(path, contents);
    accesses.push_back({FileAccessKind::read, path, read});
    return read;
  }

  std::unique_ptr<std::ostream> createFile(const std::string& path) override {
    std::unique_ptr<std::ostream> file = inner.createFile(path);
    accesses.push_back({FileAccessKind::create, path, file != nullptr});
    return file;
  }

  // Handed on to the other file system's openFile; reads it makes of its
  // own (the default openFile reads the whole file) are not recorded, so a
  // stream counts once, as an open.
  std::unique_ptr<std::istream> openFile(const std::string& path) override {
    std::unique_ptr<std::istream> file = inner.openFile(path);
    accesses.push_back({FileAccessKind::open, path, file != nullptr});
    return file;
  }

  // How many accesses of this kind named `path`, successful or not.
  int count(FileAccessKind kind, const std::string& path) const {
    return static_cast<int>(
        std::count_if(accesses.begin(), accesses.end(),
                      [&](const FileAccess& a) { return a.kind == kind && a.path == path; }));
  }

  FileSystem& inner;
  std::vector<FileAccess> accesses;  // in the order they were made
};

}  // namespace tarven::testing
