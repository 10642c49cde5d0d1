#pragma once
// The run list: the names of run input files, separated by any white space
// (what C's isspace accepts in the "C" locale), in the order the runs are
// made. A name listed twice runs twice. The list is read one name at a time,
// so that a list of any length costs no memory.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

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

}  // namespace tarven
