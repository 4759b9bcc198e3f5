#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "toolkit/file_system.h"
#include "toolkit/platform/file_system_posix.h"
#include "toolkit/save_temporary.h"

namespace tk {

namespace {

int LockCall(int fd, int command, struct flock* range) { return ::fcntl(fd, command, range); }

}  // namespace

const SystemCalls kPosixCalls{::read, ::write, ::fchmod, ::fchown, ::fsync, ::rename, LockCall};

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

Result<FileContent> FileSystem::ReadWhole(const std::string& path, uint64_t limit) const {
  FileContent content;
  // O_NONBLOCK keeps a FIFO in the file's place from blocking the open.
  Handle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    if (errno == ENOENT) return content;
    return Error(path + " cannot be opened", errno);
  }
  struct stat st {};
  if (::fstat(FdOf(fd), &st) != 0) return Error(path + " cannot be looked at", errno);
  if (!S_ISREG(st.st_mode)) return Error(path + " is not a regular file");
  auto readSome = [&](char* buffer, size_t count) {
    for (;;) {
      ssize_t n = calls_->read(FdOf(fd), buffer, count);
      if (n >= 0 || errno != EINTR) return static_cast<int64_t>(n);
    }
  };
  Result<void> read = ReadWithin(static_cast<uint64_t>(st.st_size), limit, content.bytes, readSome);
  if (!read) return read.error();
  content.exists = true;
  content.info = InfoFrom(st);
  content.info.size = content.bytes.size();
  return content;
}

Result<FileSystem::WriteLock> FileSystem::LockForWriting(const std::string& path) const {
  WriteLock lock;
  // Opened for writing, as a write lock needs (NFS, which emulates locks,
  // too); making it needs no right to read the folder.
  const std::string name = path + ".lock";
  lock.file = Handle(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!lock.file) return Error(name + " cannot be opened", errno);
  // An open file description's lock (OFD): it belongs to this open file, not
  // to the process, so closing another descriptor of the file keeps it and
  // two writers in one process exclude each other too. It conflicts with
  // the classic record locks Wine takes for LockFileEx. The whole file, so
  // that every range the Windows build locks is covered.
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  while (calls_->lock(FdOf(lock.file), F_OFD_SETLKW, &range) != 0) {
    if (errno == EINTR) continue;
    // A file system without locks (some network ones): the writer goes on
    // unlocked, as the single-instance guard keeps copies apart there.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return lock;
    return Error(name + " cannot be locked", errno);
  }
  lock.exclusive = true;
  return lock;
}

void FileSystem::RemoveSaveTemporaries(const std::string& path) const {
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(FolderOf(path).c_str()), ::closedir);
  if (!folder) return;  // a folder that may be written but not listed
  const std::string_view fileName = FileNameOf(path);
  while (const struct dirent* entry = ::readdir(folder.get())) {
    if (IsSaveTemporaryOf(entry->d_name, fileName)) ::unlinkat(::dirfd(folder.get()), entry->d_name, 0);
  }
}

bool FileSystem::CanWrite(const std::string& path) const {
  Handle probe(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  return static_cast<bool>(probe);
}

Result<FileSystem::Temporary> FileSystem::CreateTemporary(const std::string& path) const {
  Temporary temp;
  // Naming it later goes through /proc.
  if (::access("/proc/self/fd", X_OK) == 0) {
    temp.file = Handle(::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (temp.file) return temp;
  }
  // No unnamed files here: a named one, made as mkstemp does but with the
  // mode a new file gets (0666 less the umask), which a first profile keeps.
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = SaveTemporaryName(path);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.file = Handle(fd);
      temp.name = std::move(name);
      return temp;
    }
    error = errno;
  }
  return Error("no temporary can be made beside " + path, error);
}

Result<void> FileSystem::Name(Temporary& temp, const std::string& path) const {
  if (!temp.name.empty()) return {};
  const std::string self = "/proc/self/fd/" + std::to_string(FdOf(temp.file));
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = SaveTemporaryName(path);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.name = std::move(name);
      return {};
    }
    error = errno;
  }
  return Error("the temporary beside " + path + " cannot be named", error);
}

Result<void> FileSystem::WriteAll(const Handle& file, std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t n = calls_->write(FdOf(file), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error("the write failed", errno);
    // Nothing written although nothing failed would repeat for ever.
    if (n == 0) return Error("the write wrote nothing", ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

Result<void> FileSystem::KeepOwnerAndMode(const Handle& file, const FileInfo& old) const {
  struct stat st {};
  if (::fstat(FdOf(file), &st) != 0) return Error("the temporary cannot be looked at", errno);
  if (st.st_uid != old.owner || st.st_gid != old.group) {
    // Only root may give a file away; others keep at least the group where
    // they belong to it. Neither stops the save.
    if (calls_->fchown(FdOf(file), old.owner, old.group) != 0)
      calls_->fchown(FdOf(file), static_cast<uid_t>(-1), old.group);
  }
  if (calls_->fchmod(FdOf(file), static_cast<mode_t>(old.mode & 07777)) != 0)
    return Error("the mode cannot be kept", errno);
  return {};
}

Result<void> FileSystem::Sync(const Handle& file) const {
  if (calls_->fsync(FdOf(file)) != 0) return Error("the file cannot be flushed to the disk", errno);
  return {};
}

Result<void> FileSystem::Replace(const std::string& from, const std::string& to) const {
  if (calls_->rename(from.c_str(), to.c_str()) != 0) return Error(to + " cannot be replaced", errno);
  // The rename itself must reach the disk. Some file systems cannot sync a
  // folder; the new file is in place by now either way.
  Handle folder(::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) calls_->fsync(FdOf(folder));
  return {};
}

void FileSystem::Remove(const std::string& path) const { ::unlink(path.c_str()); }

}  // namespace tk
