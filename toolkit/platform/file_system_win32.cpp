// tk::FileSystem on Windows: the INI file's reads, its writers' lock and its
// atomic replace in Win32 file calls. A write goes to a temporary beside the
// file (save_temporary.h), is flushed to the disk (FlushFileBuffers) and moved
// over the file in one step (MoveFileExA with REPLACE_EXISTING and
// WRITE_THROUGH), so the file is the old or the new one at any moment.
#include <algorithm>
#include <new>
#include <string>

#include "toolkit/file_system.h"
#include "toolkit/platform/file_system_win32.h"
#include "toolkit/save_temporary.h"

namespace tk {

const SystemCalls kWin32Calls{::ReadFile, ::WriteFile, ::FlushFileBuffers, ::MoveFileExA, ::LockFileEx};

namespace {

HANDLE Native(const FileSystem::Handle& h) { return reinterpret_cast<HANDLE>(h.native()); }
FileSystem::Handle Own(HANDLE h) { return FileSystem::Handle(reinterpret_cast<intptr_t>(h)); }

// Others may read, write and replace the file meanwhile, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A failure of a Win32 call, with its error code.
Error Win32Error(const std::string& what) { return Error(what + " (Windows error " + std::to_string(GetLastError()) + ")"); }

int64_t Ns(const FILETIME& t) {
  return static_cast<int64_t>((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

FileInfo InfoFrom(const BY_HANDLE_FILE_INFORMATION& i) {
  FileInfo info;
  info.device = i.dwVolumeSerialNumber;
  info.inode = (uint64_t(i.nFileIndexHigh) << 32) | i.nFileIndexLow;
  info.size = (uint64_t(i.nFileSizeHigh) << 32) | i.nFileSizeLow;
  info.modifiedNs = Ns(i.ftLastWriteTime);
  // Windows keeps no change time; a replacement gives a new file index, an
  // edit in place a new write time.
  info.changedNs = info.modifiedNs;
  info.mode = i.dwFileAttributes;
  return info;
}

}  // namespace

bool FileSystem::Handle::Close() {
  if (native_ == kNone) return true;
  return CloseHandle(reinterpret_cast<HANDLE>(std::exchange(native_, kNone))) != 0;
}

FileSystem::FileSystem() : calls_(&kWin32Calls) {}

std::string FileSystem::ResolveLink(const std::string& path) const {
  // Links are rare on Windows and MoveFileExA replaces a link itself: the
  // profile is written where its path says.
  return path;
}

std::optional<FileInfo> FileSystem::InfoOf(const std::string& path) const {
  // No access asked for: only the file's information, even from a file
  // another process holds open. A folder opens too, as stat sees one.
  Handle h = Own(CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION i{};
  if (!GetFileInformationByHandle(Native(h), &i)) return std::nullopt;
  return InfoFrom(i);
}

Result<FileContent> FileSystem::ReadWhole(const std::string& path, uint64_t limit) const {
  FileContent content;
  Handle h = Own(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return content;
    SetLastError(e);
    return Win32Error(path + " cannot be opened");
  }
  BY_HANDLE_FILE_INFORMATION i{};
  if (GetFileType(Native(h)) != FILE_TYPE_DISK || !GetFileInformationByHandle(Native(h), &i) ||
      (i.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return Error(path + " is not a regular file");
  FileInfo info = InfoFrom(i);
  Result<void> read = ReadWithin(info.size, limit, content.bytes, [&](char* buffer, size_t count) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(count, 1u << 24));
    DWORD n = 0;
    if (!calls_->ReadFile(Native(h), buffer, want, &n, nullptr)) return int64_t{-1};
    return static_cast<int64_t>(n);
  });
  if (!read) return read.error();
  content.exists = true;
  content.info = info;
  content.info.size = content.bytes.size();
  return content;
}

Result<FileSystem::WriteLock> FileSystem::LockForWriting(const std::string& path) const {
  // Windows locks byte ranges of open files, and a file held open cannot be
  // replaced: the lock is on a small file of its own beside the profile
  // ("<profile>.lock", hidden), which outlives every replacement. Wine maps
  // the range lock onto a POSIX record lock, which the Linux build's lock of
  // the same file conflicts with.
  WriteLock lock;
  const std::string lockName = path + ".lock";
  lock.file = Own(CreateFileA(lockName.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (!lock.file) return Win32Error(lockName + " cannot be opened");
  // OPEN_ALWAYS sets the attribute only on a file it makes: one the Linux
  // build (or a person) made is hidden now. Not hiding it costs nothing else.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(Native(lock.file), &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
    SetFileAttributesA(lockName.c_str(), (info.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_HIDDEN);
  OVERLAPPED at{};
  // Waits while another writer holds it; the system drops it with its
  // process, so a killed writer never blocks the next.
  if (!calls_->LockFileEx(Native(lock.file), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at))
    return Win32Error(lockName + " cannot be locked");
  lock.exclusive = true;
  return lock;
}

void FileSystem::RemoveSaveTemporaries(const std::string& path) const {
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string_view fileName = FileNameOf(path);
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((path + ".save-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // The pattern also matches short (8.3) names: the real name decides.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsSaveTemporaryOf(found.cFileName, fileName))
      DeleteFileA((folder + found.cFileName).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool FileSystem::CanWrite(const std::string& path) const {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  // Held open by a program that lets no one write (or replace) it: the
  // replacement would fail.
  Handle probe = Own(CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(probe);
}

Result<FileSystem::Temporary> FileSystem::CreateTemporary(const std::string& path) const {
  // Windows has no files without a name: a named one, made only if no file
  // of the name exists, as mkstemp does.
  Temporary temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = SaveTemporaryName(path);
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      temp.file = Own(h);
      temp.name = std::move(name);
      return temp;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return Win32Error("no temporary can be made beside " + path);
}

Result<void> FileSystem::Name(Temporary& temp, const std::string& path) const {
  if (temp.name.empty()) return Error("the temporary beside " + path + " has no name");
  return {};
}

Result<void> FileSystem::WriteAll(const Handle& file, std::string_view bytes) const {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
    DWORD n = 0;
    if (!calls_->WriteFile(Native(file), bytes.data(), chunk, &n, nullptr)) return Win32Error("the write failed");
    // Nothing written although nothing failed would repeat for ever.
    if (n == 0) return Error("the write wrote nothing");
    bytes.remove_prefix(n);
  }
  return {};
}

Result<void> FileSystem::KeepOwnerAndMode(const Handle& /*file*/, const FileInfo& /*old*/) const {
  // A new file in the folder takes the folder's inherited permissions, as
  // the old one did; the only attribute that would matter, read-only, the
  // old file cannot have had (CanWrite).
  return {};
}

Result<void> FileSystem::Sync(const Handle& file) const {
  if (!calls_->FlushFileBuffers(Native(file))) return Win32Error("the file cannot be flushed to the disk");
  return {};
}

Result<void> FileSystem::Replace(const std::string& from, const std::string& to) const {
  // WRITE_THROUGH: returns once the move is on the disk.
  if (!calls_->MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Win32Error(to + " cannot be replaced");
  return {};
}

void FileSystem::Remove(const std::string& path) const { DeleteFileA(path.c_str()); }

}  // namespace tk
