// An INI file on disk, read and written entry by entry (the platform's
// TIniFile role). Every read sees the file as it is on the disk, and every
// write has reached the disk when it returns.
//
// Reads read the file once and keep its text while the file stays the same
// (same identity, size and times), so a read is a lookup (ini_text::Index),
// and a save of that version starts from it. A file
// larger than kMaxFileSize, or one that cannot be read, reads as missing.
//
// A write replaces the whole file atomically, under a lock that keeps other
// writers of the file (other processes, and the other platform's build, too)
// out from the reading of the file to the replacement: the new text goes to
// a temporary beside the file ("<file>.save-XXXXXXXX.tmp"), is flushed to the
// disk and renamed over the file, so a crash, a kill or a full disk leaves
// the old or the new file, never a torn one, and no write is lost to another.
// The lock is on "<file>.lock"; its holder first removes the temporaries of
// writers killed in their save. On a file system without locks writes go on
// unlocked and leave such temporaries alone. Only the written entry changes
// (see ini_text.h); owner, group and mode stay; a symbolic link stays and the
// file it names is written. A file that could not be read is never replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/file_system.h"
#include "toolkit/result/result.h"

namespace tk {

struct IniEntry {
  std::string section, key, value;
};

class IniFile {
 public:
  // Far above any profile (a few kilobytes after years of use); a larger
  // file is taken for foreign data, never read into memory.
  static constexpr uint64_t kMaxFileSize = uint64_t{256} << 20;

  // Records the name only; nothing is read or created. fileSystem: the
  // operating system's calls (tests give failing ones).
  explicit IniFile(std::string path, FileSystem fileSystem = FileSystem());

  // The entry's value, or def when the file, the section or the key is
  // missing or the file cannot be read. An entry "key=" reads as "".
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;

  // Creates file, section and key as needed; an empty value stays as "key=".
  // Throws tk::Error "nach <full path> kann nicht geschrieben werden" when the
  // file cannot be read or written (or the names could not be read back as
  // written); the file is then unchanged.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Several writes in their order, reaching the file as one replace: after
  // a crash the file holds all of them or none.
  void writeStrings(std::span<const IniEntry> entries);

  const std::string& FileName() const { return path_; }

 private:
  class Snapshot;

  Result<void> Rewrite(std::span<const IniEntry> entries);

  std::string path_;
  FileSystem fs_;
  // The file as last read or written; replaced, never changed.
  mutable std::shared_ptr<const Snapshot> snapshot_;
};

}  // namespace tk
