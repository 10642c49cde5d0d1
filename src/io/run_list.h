#pragma once
// The run list: the names of run input files, separated by any white space
// (what C's isspace accepts in the "C" locale), in the order the runs are
// made. A name listed twice runs twice. The list is read one name at a time,
// so that a list of any length costs no memory.

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/file_system.h"

namespace tarven {

// The name of the run list the interactive program reads.
inline constexpr std::string_view runListName = "run.txt";

// One name of a run list and the offset of its first byte (after a
// byte-order mark, which is dropped), for tools that point at it.
struct RunListEntry {
  std::string name;
  std::size_t offset = 0;
};

// Reads the names of a run list from a stream, in order.
class RunListReader {
 public:
  // Drops a byte-order mark at the start of the stream.
  explicit RunListReader(std::istream& list);
  // The next name; false at the end of the list.
  bool next(RunListEntry& entry);

 private:
  std::streambuf* list_;
  std::size_t offset_ = 0;
};

// A run list file, opened to be read one name at a time.
class RunListFile {
 public:
  RunListFile(FileSystem& files, const std::string& name);
  // Whether the file could be opened; a list that cannot gives no name.
  bool opened() const { return file_ != nullptr; }
  // The next name; false at the end of the list.
  bool next(RunListEntry& entry) { return names_ && names_->next(entry); }
  // Once every name is read: the read limit, when the list is longer than
  // it and its names after it were not read; nothing when it was read whole.
  std::optional<std::size_t> cutAtLimit() const;

 private:
  std::unique_ptr<InputFile> file_;
  std::optional<RunListReader> names_;
  std::size_t readLimit_;
};

}  // namespace tarven
