#include "toolkit/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/ini_text.h"
#include "toolkit/types.h"

namespace tk {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now, reporting the error close may give on some file systems.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

enum class ReadResult { Ok, Missing, Failed };

// The whole of a regular file. O_NONBLOCK keeps a FIFO in the file's place
// from blocking the open; anything not a regular file counts as unreadable.
ReadResult ReadWhole(const std::string& path, std::string& out, struct stat* info = nullptr) {
  out.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.ok()) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Failed;
  if (info) *info = st;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return ReadResult::Ok;
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadResult::Failed;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A link to the profile stays a link: the write goes to what it points at.
std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// Writes text to a fresh temporary beside target and renames it over target.
// On failure the temporary is gone and target untouched.
bool ReplaceAtomically(const std::string& target, std::string_view text, const struct stat* old) {
  const std::string temp = target + ".tmp";
  ::unlink(temp.c_str());  // a leftover of a write that was killed
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.ok()) return false;
  bool ok = (!old || ::fchmod(fd.get(), old->st_mode & 07777) == 0) && WriteAll(fd.get(), text) &&
            ::fsync(fd.get()) == 0;
  ok = fd.close() && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk. Some file systems cannot sync a
  // directory; the new file is in place by now either way.
  std::string dir = std::filesystem::path(target).parent_path().string();
  Fd dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.ok()) ::fsync(dirFd.get());
  return true;
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.string();
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::string text;
  if (ReadWhole(path_, text) != ReadResult::Ok) return std::string(def);
  std::optional<std::string> value = ini_text::find(text, section, key);
  return value ? std::move(*value) : std::string(def);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const IniEntry entry{std::string(section), std::string(key), std::string(value)};
  writeStrings(std::span<const IniEntry>(&entry, 1));
}

void IniFile::writeStrings(std::span<const IniEntry> entries) {
  const std::string target = WriteTarget(path_);
  std::string text;
  struct stat old {};
  ReadResult read = ReadWhole(target, text, &old);
  bool ok = read != ReadResult::Failed;
  for (const IniEntry& e : entries) ok = ok && ini_text::writable(e.section, e.key, e.value);
  // A file made read-only stays unwritable, although its directory would let
  // the rename replace it.
  if (ok && read == ReadResult::Ok) {
    Fd probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    ok = probe.ok();
  }
  if (ok) {
    for (const IniEntry& e : entries) text = ini_text::set(text, e.section, e.key, e.value);
    ok = ReplaceAtomically(target, text, read == ReadResult::Ok ? &old : nullptr);
  }
  if (!ok) throw Error("nach " + FullPath(path_) + " kann nicht geschrieben werden");
}

}  // namespace tk
