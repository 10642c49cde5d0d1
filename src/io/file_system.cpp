#include "io/file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sstream>

namespace tarven {

namespace {

// A name the operating system can take as it stands. A NUL byte ends a path
// for the system, so a name with one inside would open or create the file
// named by the part before it: such a name names no file.
bool usablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

FileIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The index in `keep` of the file `identity` stands for; keep.size() when none.
std::size_t keptIndex(std::span<const FileIdentity> keep, const FileIdentity& identity) {
  return static_cast<std::size_t>(std::find(keep.begin(), keep.end(), identity) - keep.begin());
}

ssize_t readSome(int descriptor, char* to, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(descriptor, to, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Writes all of `bytes`, waiting where the descriptor cannot take more yet.
// Returns 0, or the error number of the write that failed.
int writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{descriptor, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// Opens a file to read when it is a regular file. O_NONBLOCK keeps the open
// of a FIFO from waiting for a writer; a FIFO, a device or a directory is
// then closed again. -1 when the file cannot be read.
int openRegularFile(const std::string& path, struct stat& status) {
  if (!usablePath(path)) return -1;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

// An open file to be written: its descriptor, its identity, its size when
// opened, and whether it is a regular file (which is cut to length) or
// something else that takes bytes (a device such as /dev/null, a FIFO with
// a reader).
struct OpenedOutput {
  int descriptor = -1;
  FileIdentity identity;
  std::size_t size = 0;
  bool regular = false;
};

// Opens `path` for writing without cutting it and takes its advisory lock,
// refusing the files in `keep`. `wait` says whether to wait for another
// process that holds the lock; without it, such a file is not opened
// (EWOULDBLOCK). The lock comes first, so that the size seen is not that of
// another writer's work in progress. On a file system without locks the
// file is written without one. O_NONBLOCK keeps the open of a FIFO without
// a reader from waiting forever (it fails instead); writes then wait as
// usual.
OpenedOutput openOutput(const std::string& path, std::span<const FileIdentity> keep, bool wait,
                        WriteResult& result) {
  OpenedOutput out;
  if (!usablePath(path)) {
    result = {WriteStatus::notOpened, ENOENT};
    return out;
  }
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    result = {WriteStatus::notOpened, errno};
    return out;
  }
  struct stat status;
  // A file to keep is refused before any wait: it may be a table that this
  // very process holds locked.
  const auto refused = [&] {
    if (::fstat(descriptor, &status) != 0) {
      result = {WriteStatus::notOpened, errno};
    } else if (const std::size_t kept = keptIndex(keep, identityOf(status)); kept < keep.size()) {
      result = {WriteStatus::isKept, 0, kept};
    } else {
      return false;
    }
    ::close(descriptor);
    return true;
  };
  for (int mode = LOCK_EX | LOCK_NB; ::flock(descriptor, mode) != 0;) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;
    if (refused()) return out;
    if (!wait) {
      result = {WriteStatus::notOpened, EWOULDBLOCK};
      ::close(descriptor);
      return out;
    }
    mode = LOCK_EX;
  }
  if (refused()) return out;
  out.identity = identityOf(status);
  out.regular = S_ISREG(status.st_mode);
  out.size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  if (!out.regular) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags != -1) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  }
  out.descriptor = descriptor;
  result = {};
  return out;
}

// Ends the writing of a file: a failed write leaves it empty, and so does a
// failed close (the data may not have reached the file). Closing releases
// the lock.
WriteResult closeOutput(const OpenedOutput& out, const std::string& path, int error) {
  // emptying a file whose writing failed is all that can be done; when even
  // that fails, the failure already reported stands
  if (error != 0 && out.regular && ::ftruncate(out.descriptor, 0) != 0) {
    // the write's own error is the one to report
  }
  if (::close(out.descriptor) != 0 && error == 0) {
    error = errno;
    if (out.regular && ::truncate(path.c_str(), 0) != 0) {
      // the close's error is the one to report
    }
  }
  if (error != 0) return {WriteStatus::failed, error};
  return {};
}

// Reads a regular file from its descriptor up to a limit, and says when the
// file is longer than the limit; seeks within what it has read, for the
// check of a byte-order mark at the start.
class LimitedFileBuffer : public std::streambuf {
 public:
  LimitedFileBuffer(int descriptor, std::size_t limit) : descriptor_(descriptor), limit_(limit) {}
  ~LimitedFileBuffer() override { ::close(descriptor_); }
  LimitedFileBuffer(const LimitedFileBuffer&) = delete;
  LimitedFileBuffer& operator=(const LimitedFileBuffer&) = delete;
  // Whether the file goes on beyond the limit the reading came to.
  bool cut() const { return cut_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (end_ >= limit_) {
      noteCut();
      return traits_type::eof();
    }
    const std::size_t want = std::min(sizeof buffer_, limit_ - end_);
    const ssize_t got = readSome(descriptor_, buffer_, want);
    if (got <= 0) return traits_type::eof();
    start_ = end_;
    end_ += static_cast<std::size_t>(got);
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override {
    const off_type here =
        static_cast<off_type>(start_ + static_cast<std::size_t>(gptr() - eback()));
    if (from == std::ios_base::cur) return seekpos(here + offset, std::ios_base::in);
    if (from == std::ios_base::beg) return seekpos(offset, std::ios_base::in);
    return pos_type(off_type(-1));
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    const off_type to = position;
    if (to < 0) return pos_type(off_type(-1));
    const auto target = static_cast<std::size_t>(to);
    if (target >= start_ && target <= end_) {
      setg(eback(), eback() + (target - start_), egptr());
      return position;
    }
    if (::lseek(descriptor_, to, SEEK_SET) < 0) return pos_type(off_type(-1));
    start_ = end_ = target;
    setg(buffer_, buffer_, buffer_);
    return position;
  }

 private:
  // At the limit: one more byte tells whether the file goes on.
  void noteCut() {
    if (cutNoted_) return;
    cutNoted_ = true;
    char more;
    cut_ = readSome(descriptor_, &more, 1) > 0;
  }

  int descriptor_;
  std::size_t limit_;
  std::size_t start_ = 0, end_ = 0;  // file offsets of the buffer's first byte and of its end
  bool cutNoted_ = false;
  bool cut_ = false;
  char buffer_[65536];
};

class LimitedFileStream : public InputFile {
 public:
  explicit LimitedFileStream(std::unique_ptr<LimitedFileBuffer> buffer)
      : InputFile(buffer.get()), buffer_(std::move(buffer)) {}
  bool cutAtLimit() const override { return buffer_->cut(); }

 private:
  std::unique_ptr<LimitedFileBuffer> buffer_;
};

// A table being written to disk, a piece at a time.
class DiskOutputFile : public OutputFile {
 public:
  DiskOutputFile(OpenedOutput out, std::string path) : out_(out), path_(std::move(path)) {}
  ~DiskOutputFile() override { close(); }

  // A process killed in the middle of a write stops it between two pages
  // of the file, not within one. So the pieces are written a page at a
  // time, each cut at a line end: a table keeps whole rows whenever its
  // writer is killed. A row that crosses a page boundary goes in one write
  // of its own.
  bool write(std::string_view bytes) override {
    if (closed_ || error_ != 0) return false;
    while (!bytes.empty() && error_ == 0) {
      const std::size_t room = pageSize_ - written_ % pageSize_;
      std::size_t take = bytes.size();
      if (take > room) {
        const std::size_t lastLineEnd = bytes.rfind('\n', room - 1);
        const std::size_t firstLineEnd = bytes.find('\n');
        take = lastLineEnd != std::string_view::npos    ? lastLineEnd + 1
               : firstLineEnd != std::string_view::npos ? firstLineEnd + 1
                                                        : bytes.size();
      }
      error_ = writeAll(out_.descriptor, bytes.substr(0, take));
      written_ += take;
      bytes.remove_prefix(take);
    }
    if (error_ != 0 && out_.regular && ::ftruncate(out_.descriptor, 0) != 0) {
      // the write's own error is the one to report
    }
    return error_ == 0;
  }

  WriteResult close() override {
    if (!closed_) {
      closed_ = true;
      result_ = closeOutput(out_, path_, error_);
    }
    return result_;
  }

  FileIdentity identity() const override { return out_.identity; }

 private:
  OpenedOutput out_;
  std::string path_;
  std::size_t pageSize_ = static_cast<std::size_t>(std::max(::sysconf(_SC_PAGESIZE), 512L));
  std::size_t written_ = 0;
  int error_ = 0;
  bool closed_ = false;
  WriteResult result_;
};

}  // namespace

FileRead DiskFileSystem::readFile(const std::string& path, std::string& contents) {
  contents.clear();
  struct stat status;
  const int descriptor = openRegularFile(path, status);
  if (descriptor < 0) return FileRead{};
  // room for the whole file and one byte more, so that the read that finds
  // its end needs no second allocation
  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  contents.resize(std::min(readLimit, size + 1));
  std::size_t have = 0;
  bool failed = false;
  for (;;) {
    if (have == contents.size()) {  // the file grew since, or is longer than it says
      if (have >= readLimit) break;
      contents.resize(std::min(readLimit, std::max<std::size_t>(2 * have, 4096)));
    }
    const ssize_t got = readSome(descriptor, contents.data() + have, contents.size() - have);
    if (got < 0) failed = true;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  FileRead read{!failed, false};
  if (!failed && have >= readLimit) {
    char more;
    read.cutAtLimit = readSome(descriptor, &more, 1) > 0;
  }
  ::close(descriptor);
  contents.resize(failed ? 0 : have);
  return read;
}

namespace {

// A file read whole, then handed out a piece at a time.
class TextInputFile : public InputFile {
 public:
  TextInputFile(std::string text, bool cut)
      : InputFile(nullptr), buffer_(std::move(text)), cut_(cut) {
    rdbuf(&buffer_);
  }
  bool cutAtLimit() const override { return cut_; }

 private:
  std::stringbuf buffer_;
  bool cut_;
};

}  // namespace

std::unique_ptr<InputFile> FileSystem::openFile(const std::string& path) {
  std::string text;
  const FileRead read = readFile(path, text);
  if (!read) return nullptr;
  return std::make_unique<TextInputFile>(std::move(text), read.cutAtLimit);
}

std::unique_ptr<InputFile> DiskFileSystem::openFile(const std::string& path) {
  struct stat status;
  const int descriptor = openRegularFile(path, status);
  if (descriptor < 0) return nullptr;
  return std::make_unique<LimitedFileStream>(
      std::make_unique<LimitedFileBuffer>(descriptor, readLimit));
}

std::optional<FileIdentity> DiskFileSystem::identify(const std::string& path) {
  struct stat status;
  if (!usablePath(path) || ::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identityOf(status);
}

WriteResult DiskFileSystem::writeFile(const std::string& path, std::string_view contents,
                                      std::span<const FileIdentity> keep) {
  WriteResult result;
  // After another process writing the same file, write over the old content
  // and cut the file to the new length where it was longer. Truncating to
  // zero first would make file systems such as ext4 force the data to disk
  // at the close.
  const OpenedOutput out = openOutput(path, keep, true, result);
  if (out.descriptor < 0) return result;
  int error = writeAll(out.descriptor, contents);
  if (error == 0 && out.regular && out.size > contents.size() &&
      ::ftruncate(out.descriptor, static_cast<off_t>(contents.size())) != 0)
    error = errno;
  return closeOutput(out, path, error);
}

std::unique_ptr<OutputFile> DiskFileSystem::createFile(const std::string& path,
                                                       std::span<const FileIdentity> keep,
                                                       WriteResult& result) {
  // A table stays locked while it is written, which may be long: another
  // process writing it is reported rather than waited for.
  const OpenedOutput out = openOutput(path, keep, false, result);
  if (out.descriptor < 0) return nullptr;
  if (out.regular && out.size > 0 && ::ftruncate(out.descriptor, 0) != 0) {
    result = closeOutput(out, path, errno);
    return nullptr;
  }
  return std::make_unique<DiskOutputFile>(out, path);
}

namespace {

// A table being written to a memory file system.
class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(std::string& contents, FileIdentity identity, int failWith)
      : contents_(contents), identity_(identity), failWith_(failWith) {}

  bool write(std::string_view bytes) override {
    if (closed_ || error_ != 0) return false;
    if (failWith_ != 0) {
      error_ = failWith_;
      contents_.clear();
      return false;
    }
    contents_.append(bytes);
    return true;
  }

  WriteResult close() override {
    closed_ = true;
    if (error_ != 0) return {WriteStatus::failed, error_};
    return {};
  }

  FileIdentity identity() const override { return identity_; }

 private:
  std::string& contents_;
  FileIdentity identity_;
  int failWith_;
  int error_ = 0;
  bool closed_ = false;
};

}  // namespace

FileRead MemoryFileSystem::readFile(const std::string& path, std::string& contents) {
  auto found = usablePath(path) ? files.find(path) : files.end();
  if (found == files.end()) {
    contents.clear();
    return FileRead{};
  }
  contents = found->second.substr(0, readLimit);
  return FileRead{true, found->second.size() > readLimit};
}

std::optional<FileIdentity> MemoryFileSystem::identify(const std::string& path) {
  if (!usablePath(path) || files.count(path) == 0) return std::nullopt;
  auto [entry, fresh] = identities_.try_emplace(path, identities_.size() + 1);
  return FileIdentity{0, entry->second};
}

WriteResult MemoryFileSystem::writeFile(const std::string& path, std::string_view contents,
                                        std::span<const FileIdentity> keep) {
  if (!usablePath(path)) return {WriteStatus::notOpened, ENOENT};
  if (const auto identity = identify(path)) {
    if (const std::size_t kept = keptIndex(keep, *identity); kept < keep.size())
      return {WriteStatus::isKept, 0, kept};
  }
  std::string& file = files[path];
  if (auto failing = failingWrites.find(path); failing != failingWrites.end()) {
    file.clear();
    return {WriteStatus::failed, failing->second};
  }
  file.assign(contents);
  return {};
}

std::unique_ptr<OutputFile> MemoryFileSystem::createFile(const std::string& path,
                                                         std::span<const FileIdentity> keep,
                                                         WriteResult& result) {
  result = {};
  if (!usablePath(path)) {
    result = {WriteStatus::notOpened, ENOENT};
    return nullptr;
  }
  if (const auto identity = identify(path)) {
    if (const std::size_t kept = keptIndex(keep, *identity); kept < keep.size()) {
      result = {WriteStatus::isKept, 0, kept};
      return nullptr;
    }
  }
  std::string& file = files[path];
  file.clear();
  const auto failing = failingWrites.find(path);
  return std::make_unique<MemoryOutputFile>(file, *identify(path),
                                            failing == failingWrites.end() ? 0 : failing->second);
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

// Gathers what is written and hands it to the descriptor at each flush (and
// when full). After a failed write the bytes waiting are dropped, so that a
// console that cannot be written costs no memory.
class DescriptorOutputStream::Buffer : public std::streambuf {
 public:
  explicit Buffer(int descriptor) : descriptor_(descriptor) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (count > epptr() - pptr()) {
      // more than the room left: what waits, then these bytes, go at once
      if (sync() != 0) return 0;
      if (count >= static_cast<std::streamsize>(sizeof buffer_)) {
        if (const int error = writeAll(descriptor_, {bytes, static_cast<std::size_t>(count)})) {
          if (error_ == 0) error_ = error;
          return 0;
        }
        return count;
      }
    }
    std::copy(bytes, bytes + count, pptr());
    pbump(static_cast<int>(count));
    return count;
  }

  int sync() override {
    const std::size_t waiting = static_cast<std::size_t>(pptr() - pbase());
    const int error = waiting > 0 ? writeAll(descriptor_, {pbase(), waiting}) : 0;
    setp(buffer_, buffer_ + sizeof buffer_);
    if (error != 0 && error_ == 0) error_ = error;
    return error == 0 ? 0 : -1;
  }

 private:
  int descriptor_;
  int error_ = 0;
  char buffer_[16384];
};

DescriptorOutputStream::DescriptorOutputStream(int descriptor)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(descriptor)) {
  rdbuf(buffer_.get());
}

DescriptorOutputStream::~DescriptorOutputStream() { buffer_->pubsync(); }

int DescriptorOutputStream::error() const { return buffer_->error(); }

bool setUpStandardStreams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // the lowest free descriptor is taken: this one
    const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}

}  // namespace tarven
