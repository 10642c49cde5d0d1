#include "io/file_system.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarven {

namespace {
// A name the operating system can take as it stands. A NUL byte ends a path
// for the system, so a name with one inside would open or create the file
// named by the part before it: such a name names no file.
bool usablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}
}  // namespace

bool DiskFileSystem::readFile(const std::string& path, std::string& contents) {
  contents.clear();
  if (!usablePath(path)) return false;
  // A directory opens, but reading it fails, which makes it a file that
  // cannot be read like any other.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::setvbuf(file, nullptr, _IONBF, 0);  // read straight into `buffer`, no copy between
  char buffer[65536];
  std::size_t got;
  do {  // fread gives less than asked only at the end of the file or on an error
    got = std::fread(buffer, 1, sizeof buffer, file);
    contents.append(buffer, got);
  } while (got == sizeof buffer);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) contents.clear();
  return !failed;
}

std::unique_ptr<std::istream> FileSystem::openFile(const std::string& path) {
  auto text = std::make_unique<std::string>();
  if (!readFile(path, *text)) return nullptr;
  return std::make_unique<std::istringstream>(std::move(*text));
}

std::unique_ptr<std::istream> DiskFileSystem::openFile(const std::string& path) {
  std::error_code ec;
  // a directory opens as a stream but yields nothing: it is no file to read
  if (!usablePath(path) || std::filesystem::is_directory(path, ec)) return nullptr;
  auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

std::unique_ptr<std::ostream> DiskFileSystem::createFile(const std::string& path) {
  // a directory, like any path that cannot be written, does not open
  if (!usablePath(path)) return nullptr;
  auto file =
      std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

namespace {
// A string stream that hands its text to the memory file system when closed.
class MemoryFile : public std::ostringstream {
 public:
  MemoryFile(std::map<std::string, std::string>& files, std::string path)
      : files_(files), path_(std::move(path)) {}
  ~MemoryFile() override { files_[path_] = str(); }

 private:
  std::map<std::string, std::string>& files_;
  std::string path_;
};
}  // namespace

bool MemoryFileSystem::readFile(const std::string& path, std::string& contents) {
  auto found = usablePath(path) ? files.find(path) : files.end();
  if (found == files.end()) {
    contents.clear();
    return false;
  }
  contents = found->second;
  return true;
}

std::unique_ptr<std::ostream> MemoryFileSystem::createFile(const std::string& path) {
  if (!usablePath(path)) return nullptr;
  files[path].clear();
  return std::make_unique<MemoryFile>(files, path);
}

void dropByteOrderMark(std::istream& stream) {
  char start[3] = {};
  stream.read(start, 3);
  const bool mark =
      stream.gcount() == 3 && start[0] == '\xEF' && start[1] == '\xBB' && start[2] == '\xBF';
  stream.clear();
  if (!mark) stream.seekg(0);
}

void dropByteOrderMark(std::string& text) {
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

}  // namespace tarven
