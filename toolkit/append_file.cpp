#include "toolkit/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#ifdef _WIN32
#include <io.h>
#define AW_OPEN_FLAGS (O_RDWR | O_APPEND | O_CREAT | O_BINARY)
#define AW_SYNC _commit
#define AW_MODE (_S_IREAD | _S_IWRITE)
#define AW_END(fd) _lseeki64(fd, 0, SEEK_END)
#define AW_TRUNCATE(fd, size) _chsize_s(fd, size)
#include "toolkit/platform/wide_text_win32.h"
#else
#include <unistd.h>
#define AW_OPEN_FLAGS (O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC)
#define AW_SYNC fsync
#define AW_MODE 0644
#define AW_END(fd) ::lseek(fd, 0, SEEK_END)
#define AW_TRUNCATE(fd, size) ::ftruncate(fd, size)
#endif

namespace tk {

namespace {
// The system's words alone: the caller names the file.
Error SystemError(int code = errno) { return Error(std::strerror(code), code); }

// Paths are UTF-8 on both builds; Windows' narrow calls would read them in
// the machine's code page. One that is not UTF-8 names no file there (a
// replacement character would name another): refused.
int OpenPath(const std::string& path) {
#ifdef _WIN32
  std::optional<std::wstring> wide = Utf8ToWidePath(path);
  if (!wide) {
    errno = EILSEQ;
    return -1;
  }
  return ::_wopen(wide->c_str(), AW_OPEN_FLAGS, AW_MODE);
#else
  return ::open(path.c_str(), AW_OPEN_FLAGS, AW_MODE);
#endif
}
}  // namespace

Result<std::unique_ptr<AppendFile>> AppendFile::open(const std::string& path, size_t headLimit, std::string& head) {
  head.clear();
  int fd = OpenPath(path);
  if (fd < 0) return SystemError();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Error why = S_ISREG(st.st_mode) ? SystemError() : Error("not a regular file");
    ::close(fd);
    return why;
  }
  head.resize(headLimit);
  size_t got = 0;
  while (got < headLimit) {
    auto n = ::read(fd, head.data() + got, static_cast<unsigned>(headLimit - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Error why = SystemError();
      ::close(fd);
      return why;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  head.resize(got);
  bool endsAtLine = st.st_size == 0;
  if (!endsAtLine) {
    char last = 0;
    if (::lseek(fd, -1, SEEK_END) >= 0 && ::read(fd, &last, 1) == 1) endsAtLine = last == '\n';
  }
  return std::make_unique<AppendFile>(Opened{fd, endsAtLine}, path);
}

AppendFile::~AppendFile() {
  AW_SYNC(fd_);
  ::close(fd_);
}

Result<void> AppendFile::append(std::string_view bytes) {
  if (bytes.empty()) return {};
  bool endsAtLine = bytes.back() == '\n';
  // Where the file ended: a write that stops part way (a full disk) is cut
  // back to here, so the file keeps ending at its last whole piece.
  const auto before = AW_END(fd_);
  while (!bytes.empty()) {
    auto n = ::write(fd_, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Error why = n < 0 ? SystemError() : Error("nothing could be written");
      if (before >= 0) AW_TRUNCATE(fd_, before);
      return why;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  endsAtLine_ = endsAtLine;
  return {};
}

Result<void> AppendFile::sync() {
  if (AW_SYNC(fd_) == 0) return {};
  return SystemError();
}

}  // namespace tk
