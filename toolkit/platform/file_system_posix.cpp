#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "toolkit/file_system.h"
#include "toolkit/platform/file_system_posix.h"

namespace tk {

const SystemCalls kPosixCalls{::read, ::write, ::fchmod, ::fchown, ::fsync, ::rename};

namespace {

int FdOf(const FileSystem::Handle& h) { return static_cast<int>(h.native()); }

FileInfo InfoFrom(const struct stat& st) {
  FileInfo info;
  info.device = static_cast<uint64_t>(st.st_dev);
  info.inode = static_cast<uint64_t>(st.st_ino);
  info.size = static_cast<uint64_t>(st.st_size);
  info.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  info.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.mode = static_cast<uint32_t>(st.st_mode);
  return info;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool FileSystem::Handle::Close() {
  if (native_ == kNone) return true;
  return ::close(static_cast<int>(std::exchange(native_, kNone))) == 0;
}

FileSystem::FileSystem() : calls_(&kPosixCalls) {}

std::string FileSystem::ResolveLink(const std::string& path) const {
  std::string current = path;
  // As many links as the kernel itself follows; a longer chain (a loop) ends
  // at a link, whose replacement then fails or replaces only the link.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(static_cast<size_t>(st.st_size) + 1);
    ssize_t n;
    // A link may change between lstat and readlink; a full buffer means cut.
    while ((n = ::readlink(current.c_str(), buffer.data(), buffer.size())) >= static_cast<ssize_t>(buffer.size()))
      buffer.resize(buffer.size() * 2);
    if (n < 0) return current;
    std::string target(buffer.data(), static_cast<size_t>(n));
    current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
  }
  return current;
}

std::optional<FileInfo> FileSystem::InfoOf(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return InfoFrom(st);
}

FileContent FileSystem::ReadWhole(const std::string& path, uint64_t limit) const {
  FileContent content;
  // O_NONBLOCK keeps a FIFO in the file's place from blocking the open.
  Handle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    content.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return content;
  }
  content.status = ReadStatus::Failed;
  struct stat st {};
  if (::fstat(FdOf(fd), &st) != 0 || !S_ISREG(st.st_mode)) return content;
  content.status = ReadWithin(static_cast<uint64_t>(st.st_size), limit, content.bytes, [&](char* buffer, size_t count) {
    for (;;) {
      ssize_t n = calls_->read(FdOf(fd), buffer, count);
      if (n >= 0 || errno != EINTR) return static_cast<int64_t>(n);
    }
  });
  if (content.status != ReadStatus::Ok) return content;
  content.info = InfoFrom(st);
  content.info.size = content.bytes.size();
  return content;
}

FileSystem::Handle FileSystem::LockForWriting(const std::string& path) const {
  // The lock is on the folder: it exists before the file does, outlives every
  // replacement of the file and adds no file of its own.
  Handle folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return Handle();
  while (::flock(FdOf(folder), LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // A file system without locks (some network ones): writers there are
    // kept apart only by the single-instance guard, as before.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EBADF) return folder;
    return Handle();
  }
  return folder;
}

bool FileSystem::CanWrite(const std::string& path) const {
  Handle probe(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  return static_cast<bool>(probe);
}

namespace {

// A name beside path that no file has yet: path, a point and six letters,
// chosen as mkstemp chooses them.
std::string UniqueName(const std::string& path, std::random_device& random) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = path + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
  return name;
}

}  // namespace

FileSystem::Temporary FileSystem::CreateTemporary(const std::string& path) const {
  Temporary temp;
  // Naming it later goes through /proc.
  if (::access("/proc/self/fd", X_OK) == 0) {
    temp.file = Handle(::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (temp.file) return temp;
  }
  // No unnamed files here: a named one, made as mkstemp does but with the
  // mode a new file gets (0666 less the umask), which a first profile keeps.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = UniqueName(path, random);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.file = Handle(fd);
      temp.name = std::move(name);
      return temp;
    }
    if (errno != EEXIST) break;
  }
  return temp;
}

bool FileSystem::Name(Temporary& temp, const std::string& path) const {
  if (!temp.name.empty()) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(FdOf(temp.file));
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = UniqueName(path, random);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool FileSystem::WriteAll(const Handle& file, std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t n = calls_->write(FdOf(file), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Nothing written although nothing failed would repeat for ever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool FileSystem::KeepOwnerAndMode(const Handle& file, const FileInfo& old) const {
  struct stat st {};
  if (::fstat(FdOf(file), &st) != 0) return false;
  if (st.st_uid != old.owner || st.st_gid != old.group) {
    // Only root may give a file away; others keep at least the group where
    // they belong to it. Neither stops the save.
    if (calls_->fchown(FdOf(file), old.owner, old.group) != 0) calls_->fchown(FdOf(file), static_cast<uid_t>(-1), old.group);
  }
  return calls_->fchmod(FdOf(file), static_cast<mode_t>(old.mode & 07777)) == 0;
}

bool FileSystem::Sync(const Handle& file) const { return calls_->fsync(FdOf(file)) == 0; }

bool FileSystem::Replace(const std::string& from, const std::string& to) const {
  if (calls_->rename(from.c_str(), to.c_str()) != 0) return false;
  // The rename itself must reach the disk. Some file systems cannot sync a
  // folder; the new file is in place by now either way.
  Handle folder(::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) calls_->fsync(FdOf(folder));
  return true;
}

void FileSystem::Remove(const std::string& path) const { ::unlink(path.c_str()); }

}  // namespace tk
