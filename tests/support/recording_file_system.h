#pragma once
// A file system that hands every call on to another one and records it: what
// was asked (a whole-file read, the writing of a file, a stream to read, the
// identity of a file), of which path, and whether it succeeded. Tests use it to see which files the
// whole program touches, and how often.

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/file_system.h"

namespace tarven::testing {

enum class FileAccessKind { read, create, open, identify };

struct FileAccess {
  FileAccessKind kind;
  std::string path;
  bool succeeded;

  bool operator==(const FileAccess&) const = default;
};

struct RecordingFileSystem : FileSystem {
  explicit RecordingFileSystem(FileSystem& files) : inner(files) {}

  FileRead readFile(const std::string& path, std::string& contents) override {
    const FileRead read = inner.readFile(path, contents);
    accesses.push_back({FileAccessKind::read, path, read.opened});
    return read;
  }

  // Both ways of writing a file count as its creation.
  WriteResult writeFile(const std::string& path, std::string_view contents,
                        std::span<const FileIdentity> keep) override {
    const WriteResult written = inner.writeFile(path, contents, keep);
    accesses.push_back({FileAccessKind::create, path, written.ok()});
    return written;
  }

  std::unique_ptr<OutputFile> createFile(const std::string& path,
                                         std::span<const FileIdentity> keep,
                                         WriteResult& result) override {
    std::unique_ptr<OutputFile> file = inner.createFile(path, keep, result);
    accesses.push_back({FileAccessKind::create, path, file != nullptr});
    return file;
  }

  std::optional<FileIdentity> identify(const std::string& path) override {
    std::optional<FileIdentity> identity = inner.identify(path);
    accesses.push_back({FileAccessKind::identify, path, identity.has_value()});
    return identity;
  }

  // Handed on to the other file system's openFile; reads it makes of its
  // own (the default openFile reads the whole file) are not recorded, so a
  // stream counts once, as an open.
  std::unique_ptr<InputFile> openFile(const std::string& path) override {
    std::unique_ptr<InputFile> file = inner.openFile(path);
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
