/*
 * Reads a run list one name at a time. RunListReader takes bytes straight from the stream's
 * buffer, skipping white space and counting each byte's offset. RunListFile creates a reader only
 * when the file opened, so an unopened list yields no name.
 */
#include "io/run_list.h"

#include "io/tokens.h"

namespace tarven {

RunListReader::RunListReader(std::istream& list) : list_(nullptr) {
  dropByteOrderMark(list);
  list_ = list.rdbuf();
}

// offset_ advances once per byte consumed, so entry.offset is the name's first byte.
bool RunListReader::next(RunListEntry& entry) {
  constexpr auto end = std::char_traits<char>::eof();
  if (!list_) return false;
  int c = list_->sgetc();
  while (c != end && isBlank(static_cast<char>(c))) {
    c = list_->snextc();
    ++offset_;
  }
  if (c == end) return false;
  entry.offset = offset_;
  entry.name.clear();
  while (c != end && !isBlank(static_cast<char>(c))) {
    entry.name.push_back(static_cast<char>(c));
    c = list_->snextc();
    ++offset_;
  }
  return true;
}

RunListFile::RunListFile(FileSystem& files, const std::string& name)
    : file_(files.openFile(name)), readLimit_(files.readLimit) {
  if (file_) names_.emplace(*file_);
}

std::optional<std::size_t> RunListFile::cutAtLimit() const {
  if (file_ && file_->cutAtLimit()) return readLimit_;
  return std::nullopt;
}

}  // namespace tarven
