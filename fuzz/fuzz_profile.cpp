// A damaged profile file: reading it never crashes and agrees with the text in
// memory; an edit changes the bytes of its own entry only, reads back, and
// the file written is the edited text (in the file's own encoding, or the
// file is refused and kept when it would not come back byte for byte).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "toolkit/ini_encoding.h"
#include "toolkit/ini_file.h"
#include "toolkit/ini_text.h"
#include "toolkit/types.h"

namespace {

struct Probe {
  std::string section, key;
};

const Probe kProbes[] = {
    {"173940", "026048"}, {"173940", "926048"}, {"963074", "037159"}, {"963074", "537159"},
    {"s", "k"},           {"S", "K"},           {"", ""},             {"024135024135024", "024135"},
};

bool SameEntry(const Probe& a, const Probe& b) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
  };
  return lower(a.section) == lower(b.section) && lower(a.key) == lower(b.key);
}

// The file's directory, on a memory file system where there is one since
// every write syncs; removed when the fuzzer exits.
class WorkDir {
 public:
  WorkDir() {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/aw-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
  }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string file() const { return dir_ + "/Ampelwache.ini"; }

 private:
  std::string dir_;
};

const std::string& FilePath() {
  static const WorkDir dir;
  static const std::string path = dir.file();
  return path;
}

void Store(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

std::string Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The edit touched one stretch of the old text that lies within one line.
void CheckLocal(std::string_view before, std::string_view after) {
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  std::string_view removed = before.substr(prefix, before.size() - prefix - suffix);
  if (removed.find('\n') != std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = FilePath();
  Store(path, bytes);
  tk::IniFile ini(path);
  const tk::ini_encoding::Encoding encoding = tk::ini_encoding::Of(bytes);
  const tk::ini_encoding::Decoded decoded = tk::ini_encoding::Decode(bytes, encoding);
  const std::string_view text = decoded.text;
  if (decoded.exact && tk::ini_encoding::Encode(text, encoding) != bytes) std::abort();

  for (const Probe& p : kProbes)
    if (ini.ReadString(p.section, p.key, "\x01") != tk::ini_text::find(text, p.section, p.key).value_or("\x01"))
      std::abort();
  for (int row = 0; row < ListRows; ++row) {
    LoadTimeText(ini, row);
    LoadNameText(ini, row);
  }
  LookUpCode(ini, "NICK1");

  const std::string value = size % 2 ? "" : "123456";
  for (const Probe& p : kProbes) {
    if (!tk::ini_text::writable(p.section, p.key, value)) std::abort();
    std::string edited = tk::ini_text::set(text, p.section, p.key, value);
    if (tk::ini_text::find(edited, p.section, p.key) != value) std::abort();
    CheckLocal(text, edited);
    for (const Probe& q : kProbes)
      if (!SameEntry(p, q) && tk::ini_text::find(edited, q.section, q.key) != tk::ini_text::find(text, q.section, q.key))
        std::abort();
  }

  // All probes in one batch, some twice: the same text as one after the
  // other. Where a lone CR is there, a line end made later may join it to
  // an LF, so there the same reads (the bytes around the joint differ).
  {
    bool plainLineEnds = true;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) plainLineEnds = false;
    const tk::ini_text::Index index(text);
    std::vector<tk::ini_text::Change> changes;
    std::string oneByOne(text);
    const std::string values[] = {"", "7", "123456"};
    for (size_t i = 0; i < std::size(kProbes) + 3; ++i) {
      const Probe& p = kProbes[(i * 5 + size) % std::size(kProbes)];
      const std::string& v = values[(i + size) % std::size(values)];
      changes.push_back({p.section, p.key, v});
      oneByOne = tk::ini_text::set(oneByOne, p.section, p.key, v);
    }
    const std::string batch = tk::ini_text::setAll(text, index, changes);
    if (plainLineEnds && batch != oneByOne) std::abort();
    for (const Probe& q : kProbes)
      if (tk::ini_text::find(batch, q.section, q.key) != tk::ini_text::find(oneByOne, q.section, q.key)) std::abort();
  }

  const Probe& chosen = kProbes[size % std::size(kProbes)];
  bool refused = false;
  try {
    ini.WriteString(chosen.section, chosen.key, value);
  } catch (const tk::Error&) {
    refused = true;
  }
  if (refused) {
    if (decoded.exact || Load(path) != bytes) std::abort();
  } else if (Load(path) !=
             tk::ini_encoding::Encode(tk::ini_text::set(text, chosen.section, chosen.key, value), encoding)) {
    std::abort();
  }
  return 0;
}
