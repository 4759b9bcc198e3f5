// tk::IniFile on Windows: the same entry-by-entry file, read and replaced with
// Win32 file calls. A write goes to a temporary beside the file, is flushed to
// the disk (FlushFileBuffers) and moved over the file in one step
// (MoveFileExA with REPLACE_EXISTING and WRITE_THROUGH), so a crash leaves the
// old or the new file, never a torn one.
#include "toolkit/win32/windows_api.h"

#include <optional>
#include <string>
#include <utility>

#include "toolkit/ini_file.h"
#include "toolkit/ini_text.h"
#include "toolkit/types.h"

namespace tk {

namespace {

class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (ok()) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  bool close() { return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE h_;
};

enum class ReadResult { Ok, Missing, Failed };

// The whole of a plain file; a directory or a device in its place counts as
// unreadable. Other writers and readers may have it open meanwhile.
ReadResult ReadWhole(const std::string& path, std::string& out) {
  out.clear();
  File f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) {
    DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ReadResult::Missing : ReadResult::Failed;
  }
  if (GetFileType(f.get()) != FILE_TYPE_DISK) return ReadResult::Failed;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(f.get(), buffer, sizeof buffer, &n, nullptr)) return ReadResult::Failed;
    if (n == 0) return ReadResult::Ok;
    out.append(buffer, n);
  }
}

bool WriteAll(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    DWORD n = 0;
    DWORD chunk = data.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(data.size());
    if (!WriteFile(h, data.data(), chunk, &n, nullptr) || n == 0) return false;
    data.remove_prefix(n);
  }
  return true;
}

// Writes text to a fresh temporary beside target and moves it over target.
// On failure the temporary is gone and target untouched.
bool ReplaceAtomically(const std::string& target, std::string_view text) {
  const std::string temp = target + ".tmp";
  DeleteFileA(temp.c_str());  // a leftover of a write that was killed
  File f(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return false;
  bool ok = WriteAll(f.get(), text) && FlushFileBuffers(f.get());
  ok = f.close() && ok;
  ok = ok && MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : path;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::string text;
  if (ReadWhole(path_, text) != ReadResult::Ok) return std::string(def);
  std::optional<std::string> value = ini_text::Find(text, section, key);
  return value ? std::move(*value) : std::string(def);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const IniEntry entry{std::string(section), std::string(key), std::string(value)};
  WriteStrings(std::span<const IniEntry>(&entry, 1));
}

void IniFile::WriteStrings(std::span<const IniEntry> entries) {
  std::string text;
  ReadResult read = ReadWhole(path_, text);
  bool ok = read != ReadResult::Failed;
  for (const IniEntry& e : entries) ok = ok && ini_text::Writable(e.section, e.key, e.value);
  // A file made read-only stays unwritable, although the move would replace it.
  if (ok && read == ReadResult::Ok) {
    DWORD attributes = GetFileAttributesA(path_.c_str());
    ok = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
  }
  if (ok) {
    for (const IniEntry& e : entries) text = ini_text::Set(text, e.section, e.key, e.value);
    ok = ReplaceAtomically(path_, text);
  }
  if (!ok) throw Error("nach " + FullPath(path_) + " kann nicht geschrieben werden");
}

}  // namespace tk
