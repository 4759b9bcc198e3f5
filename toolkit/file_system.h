// The operating system's file operations that the INI file is built on, one
// implementation per platform (platform/file_system_posix.cpp on Linux,
// platform/file_system_win32.cpp on Windows). The INI logic above them knows
// nothing of the platform.
//
// A FileSystem is a small value: it holds the table of system calls its
// operations make, the real one by default. Tests give a table in which one
// call fails the way a disk or a file system can fail.
//
// An operation that can fail returns a Result (result/result.h) whose error
// carries the system's message; a question whose answer may be "none" an
// optional.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/result/result.h"

namespace tk {

struct SystemCalls;  // the platform's table: platform/file_system_posix.h, platform/file_system_win32.h

// What the file system tells about a file: its identity and version (for
// noticing a change) and what a replacement must keep.
struct FileInfo {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  uint32_t owner = 0, group = 0, mode = 0;

  // The same file, not changed since: a replacement gives a new identity, an
  // edit in place a new time or size.
  bool SameVersion(const FileInfo& o) const {
    return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
           changedNs == o.changedNs;
  }
};

// The reading loop both platforms share, for a file that had sizeHint bytes
// when it was opened: reads to its end into out, never more than limit bytes.
// readSome(buffer, count) reads at most count bytes and gives how many (0 at
// the end, negative on failure). An error for a file above the limit, a
// failed read and too little memory, with out empty then.
Result<void> ReadWithin(uint64_t sizeHint, uint64_t limit, std::string& out,
                        const std::function<int64_t(char* buffer, size_t count)>& readSome);

struct FileContent {
  bool exists = false;  // a missing file is no failure: it reads as empty
  std::string bytes;
  FileInfo info;  // when it exists: of the file the bytes came from
};

class FileSystem {
 public:
  // An open file or a held lock; closed or released when destroyed.
  class Handle {
   public:
    Handle() = default;
    explicit Handle(intptr_t native) : native_(native) {}
    Handle(Handle&& o) noexcept : native_(std::exchange(o.native_, kNone)) {}
    Handle& operator=(Handle&& o) noexcept {
      if (this != &o) {
        Close();
        native_ = std::exchange(o.native_, kNone);
      }
      return *this;
    }
    ~Handle() { Close(); }
    explicit operator bool() const { return native_ != kNone; }
    intptr_t native() const { return native_; }
    // Closes now; false when closing reported an error (some file systems
    // report a failed write only here).
    bool Close();

   private:
    static constexpr intptr_t kNone = -1;
    intptr_t native_ = kNone;
  };

  // The platform's own calls.
  FileSystem();
  // calls must outlive the FileSystem and its copies.
  explicit FileSystem(const SystemCalls& calls) : calls_(&calls) {}

  // The file that path names at the end of its chain of symbolic links (the
  // path itself when it is none); a link may name a file not made yet.
  std::string ResolveLink(const std::string& path) const;

  // What the file system tells about the file path names (links followed),
  // or nothing when it is missing or cannot be looked at.
  std::optional<FileInfo> InfoOf(const std::string& path) const;

  // The whole of a regular file, when it holds at most limit bytes; a file
  // that is missing, as such. An error for a larger one, for anything not a
  // regular file and for a failed read; opening never blocks.
  Result<FileContent> ReadWhole(const std::string& path, uint64_t limit) const;

  // The writers' lock of a file, held until its handle is gone.
  struct WriteLock {
    Handle file;
    // False on a file system that keeps no locks: the writer goes on
    // without, kept apart from others only by the single-instance guard.
    bool exclusive = false;
  };
  // Waits for the writers' lock of the file path names, held by one writer
  // at a time. Both platforms lock the same file, "<path>.lock" (hidden on
  // Windows), so the Linux and the Windows build (under Wine) keep each
  // other out of one file; it outlives every replacement of the file.
  Result<WriteLock> LockForWriting(const std::string& path) const;

  // Removes the save temporaries of the file path names (save_temporary.h)
  // that killed writers left; only for the holder of an exclusive lock.
  // Every other file stays, and a folder that cannot be listed is left.
  void RemoveSaveTemporaries(const std::string& path) const;

  // Whether the existing file path names may be written to.
  bool CanWrite(const std::string& path) const;

  // A new file in the folder of path. Where the system allows it the file
  // has no name until Name gives it one, so a write killed before then
  // leaves nothing behind.
  struct Temporary {
    Handle file;
    std::string name;  // empty while it has none
  };
  Result<Temporary> CreateTemporary(const std::string& path) const;
  // Gives the temporary a name no other file has, beside path.
  Result<void> Name(Temporary& temporary, const std::string& path) const;

  Result<void> WriteAll(const Handle& file, std::string_view bytes) const;
  // Gives file the mode of old, and its owner and group where the process
  // may (the owner stays the writer's where it may not).
  Result<void> KeepOwnerAndMode(const Handle& file, const FileInfo& old) const;
  // The file's bytes are on the disk.
  Result<void> Sync(const Handle& file) const;
  // Puts from in the place of to in one step, so that to is the old or the
  // new file at any moment, and makes that step reach the disk.
  Result<void> Replace(const std::string& from, const std::string& to) const;
  void Remove(const std::string& path) const;

 private:
  const SystemCalls* calls_;
};

}  // namespace tk
