// An INI file on disk, read and written entry by entry (the platform's
// TIniFile role). No copy is kept: every read goes to the file, and every
// write has reached the disk when it returns.
//
// A write replaces the whole file atomically: the new text goes to
// "<file>.tmp" in the same directory, is flushed to the disk and renamed over
// the file, so a crash, a kill or a full disk leaves the old or the new file,
// never a torn one. Only the written entry changes (see ini_text.h). A
// temporary left behind by a killed write is removed by the next write.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tk {

struct IniEntry {
  std::string section, key, value;
};

class IniFile {
 public:
  // Records the name only; nothing is read or created.
  explicit IniFile(std::string path);

  // The entry's value, or def when the file, the section or the key is
  // missing or the file cannot be read. An entry "key=" reads as "".
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;

  // Creates file, section and key as needed; an empty value stays as "key=".
  // Throws tk::Error "nach <full path> kann nicht geschrieben werden" when the
  // file cannot be written (or the names could not be read back as written);
  // the file is then unchanged.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Several writes in their order, reaching the file as one replace: after
  // a crash the file holds all of them or none.
  void writeStrings(std::span<const IniEntry> entries);

  const std::string& FileName() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tk
