#include "toolkit/ini_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace tk::ini_text {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What the platform's reader takes for blank around names and values: space,
// tab, CR, VT, FF and the DOS end-of-file mark 0x1A. A CR left before a line
// end (a file converted to CR LF twice) is one of them.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// One line: its content [begin, end) without the line end, and where the next
// line starts.
struct Line {
  size_t begin = 0, end = 0, next = 0;
};

// A line ends at LF, at CRs followed by LF (all of them belong to the line
// end) or at a lone CR (files of old Mac editors).
Line LineAt(std::string_view text, size_t pos) {
  Line line;
  line.begin = pos;
  size_t end = pos;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  line.end = end;
  if (end == text.size()) {
    line.next = end;
  } else if (text[end] == '\n') {
    line.next = end + 1;
  } else {
    size_t after = end;
    while (after < text.size() && text[after] == '\r') ++after;
    line.next = after < text.size() && text[after] == '\n' ? after + 1 : end + 1;
  }
  if (pos == 0 && text.starts_with(kBom)) line.begin = std::min(kBom.size(), line.end);
  return line;
}

// One pair of quotes around the value is dropped on reading.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

struct Parsed {
  // Key: a key line without '=', which the platform's reader takes for the
  // key with no value (read as missing) and which its write completes.
  enum Kind { Other, Header, Entry, Key } kind = Other;
  std::string_view name;   // section or key
  std::string_view value;  // entries: trimmed value
  size_t valueBegin = 0;   // entries: offset in the text of the value, after '=' and blanks
  size_t nameEnd = 0;      // keys: offset in the text just after the name
};

Parsed Parse(std::string_view text, const Line& line) {
  std::string_view content = text.substr(line.begin, line.end - line.begin);
  Parsed p;
  std::string_view lead = Trim(content);
  if (lead.empty()) return p;
  if (lead.starts_with('[')) {
    size_t close = lead.find(']');
    if (close != std::string_view::npos) {
      p.kind = Parsed::Header;
      p.name = Trim(lead.substr(1, close - 1));
    }
    return p;
  }
  size_t eq = content.find('=');
  if (eq == std::string_view::npos) {
    p.kind = Parsed::Key;
    p.name = lead;
    p.nameEnd = static_cast<size_t>(lead.data() + lead.size() - text.data());
    return p;
  }
  p.kind = Parsed::Entry;
  p.name = Trim(content.substr(0, eq));
  std::string_view raw = content.substr(eq + 1);
  p.value = Trim(raw);
  p.valueBegin = line.begin + eq + 1;
  while (p.valueBegin < line.end && IsBlank(text[p.valueBegin])) ++p.valueBegin;
  return p;
}

// The text's first line end: LF, CR LF (also for several CRs before the LF)
// or a lone CR.
std::string_view LineEndOf(std::string_view text) {
  size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  while (at < text.size() && text[at] == '\r') ++at;
  return at < text.size() && text[at] == '\n' ? "\r\n" : "\r";
}

// What completes an unterminated last line, so that new lines can follow. A
// last CR ends a line, but in a CR LF text it gets its LF.
std::string_view Terminator(std::string_view text, std::string_view eol) {
  if (text.empty() || text.back() == '\n') return {};
  if (text.back() == '\r') return eol == "\r\n" ? "\n" : "";
  return eol;
}

}  // namespace

std::optional<std::string> find(std::string_view text, std::string_view section, std::string_view key) {
  // Only the section's first block counts, as for the platform's reader.
  bool inSection = false, met = false;
  for (size_t pos = 0; pos < text.size();) {
    Line line = LineAt(text, pos);
    pos = line.next;
    Parsed p = Parse(text, line);
    if (p.kind == Parsed::Header) {
      if (met) return std::nullopt;
      inSection = met = SameName(p.name, section);
    } else if ((p.kind == Parsed::Entry || p.kind == Parsed::Key) && inSection && SameName(p.name, key)) {
      if (p.kind == Parsed::Key) return std::nullopt;
      return std::string(Unquote(p.value));
    }
  }
  return std::nullopt;
}

namespace {

// Eight bytes with the ASCII capitals in lower case, all at once.
uint64_t LowerAscii8(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low7 = x & ~kHigh;
  const uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes, aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t capital = atLeastA & ~aboveZ & ~x & kHigh;
  return x | (capital >> 2);
}

// A hash of a name as it compares, in lower case, eight bytes a step.
uint64_t HashName(std::string_view name, uint64_t h = 0x243F6A8885A308D3ull) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    h = (h ^ LowerAscii8(word)) * kMul;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, name.data() + i, name.size() - i);
  h = (h ^ LowerAscii8(tail) ^ (static_cast<uint64_t>(name.size()) << 56)) * kMul;
  return h ^ (h >> 32);
}

uint64_t HashNames(uint64_t sectionHash, std::string_view key) {
  uint64_t h = HashName(key, sectionHash ^ 0x9E3779B97F4A7C15ull);
  return h ^ (h >> 31);
}

}  // namespace

namespace {

// Open addressing over names met in file order: the place of the first one
// of the same names, or of a free slot (0) for a name not met yet.
template <typename Same>
uint32_t& SlotFor(std::vector<uint32_t>& slots, uint64_t hash, Same same) {
  const size_t mask = slots.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask)
    if (slots[at] == 0 || same(slots[at] - 1)) return slots[at];
}

std::vector<uint32_t> TableFor(size_t count) {
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  return std::vector<uint32_t>(capacity, 0);
}

}  // namespace

Index::Index(std::string_view text) : text_(text) {
  if (text.size() > UINT32_MAX) throw std::length_error("INI text too long for an index");
  // Every header and entry first, then the tables over them; offsets fit,
  // since the file is far smaller than 4 GiB.
  struct Header {
    uint64_t hash;
    uint32_t name, size;
  };
  std::vector<Header> headers;
  std::vector<uint32_t> headerOf;  // of each entry
  auto offset = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - text.data()); };
  // At most one entry a line; room that is reserved but not used costs no
  // memory pages.
  size_t lines = 1;
  for (const char* p = text.data();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(text.data() + text.size() - p)))); ++p)
    ++lines;
  entries_.reserve(lines);
  headerOf.reserve(lines);
  for (size_t pos = 0; pos < text.size();) {
    Line line = LineAt(text, pos);
    pos = line.next;
    Parsed p = Parse(text, line);
    if (p.kind == Parsed::Header) {
      headers.push_back({HashName(p.name), offset(p.name), static_cast<uint32_t>(p.name.size())});
    } else if ((p.kind == Parsed::Entry || p.kind == Parsed::Key) && !headers.empty()) {
      const Header& h = headers.back();
      std::string_view value = Unquote(p.value);
      entries_.push_back({HashNames(h.hash, p.name), h.name, h.size, offset(p.name),
                          static_cast<uint32_t>(p.name.size()), p.kind == Parsed::Key ? 0 : offset(value),
                          p.kind == Parsed::Key ? kNoValue : static_cast<uint32_t>(value.size())});
      headerOf.push_back(static_cast<uint32_t>(headers.size() - 1));
    }
  }
  // Only a section's first block is read, as by the platform's reader: the
  // headers that repeat an earlier one.
  std::vector<bool> repeated(headers.size(), false);
  {
    std::vector<uint32_t> sections = TableFor(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) {
      const Header& h = headers[i];
      const std::string_view name = text.substr(h.name, h.size);
      uint32_t& slot = SlotFor(sections, h.hash, [&](uint32_t j) {
        return headers[j].hash == h.hash && SameName(text.substr(headers[j].name, headers[j].size), name);
      });
      if (slot == 0)
        slot = static_cast<uint32_t>(i + 1);
      else
        repeated[i] = true;
    }
  }
  slots_ = TableFor(entries_.size());
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
#if defined(__GNUC__)
    // The slots are met at random: ask for one a few entries ahead.
    if (i + 16 < entries_.size()) __builtin_prefetch(&slots_[entries_[i + 16].hash & mask]);
#endif
    if (repeated[headerOf[i]]) continue;
    const Entry& e = entries_[i];
    const std::string_view sec = text.substr(e.section, e.sectionSize), key = text.substr(e.key, e.keySize);
    // The same names met earlier in the file: that entry is the one read.
    uint32_t& slot = SlotFor(slots_, e.hash, [&](uint32_t j) {
      const Entry& o = entries_[j];
      return o.hash == e.hash && SameName(text.substr(o.section, o.sectionSize), sec) &&
             SameName(text.substr(o.key, o.keySize), key);
    });
    if (slot == 0) slot = static_cast<uint32_t>(i + 1);
  }
}

std::optional<std::string_view> Index::find(std::string_view section, std::string_view key) const {
  const uint64_t hash = HashNames(HashName(section), key);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
    const Entry& e = entries_[slots_[at] - 1];
    if (e.hash == hash && SameName(text_.substr(e.section, e.sectionSize), section) &&
        SameName(text_.substr(e.key, e.keySize), key))
      return e.valueSize == kNoValue ? std::nullopt : std::optional(text_.substr(e.value, e.valueSize));
  }
  return std::nullopt;
}

bool writable(std::string_view section, std::string_view key, std::string_view value) {
  auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (breaks(section) || breaks(key) || breaks(value)) return false;
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) return false;
  if (Trim(section) != section || Trim(key) != key) return false;
  return !key.starts_with('[');
}

std::string set(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  enum { Before, Inside, After } first = Before;  // relative to the section's first block
  size_t insertAt = 0;
  for (size_t pos = 0; pos < text.size() && first != After;) {
    Line line = LineAt(text, pos);
    pos = line.next;
    Parsed p = Parse(text, line);
    if (p.kind == Parsed::Header) {
      if (first == Inside) {
        first = After;
      } else if (SameName(p.name, section)) {
        first = Inside;
        insertAt = line.next;
      }
      continue;
    }
    if (first != Inside) continue;
    if (p.kind == Parsed::Entry && SameName(p.name, key)) {
      std::string out(text.substr(0, p.valueBegin));
      out += value;
      out += text.substr(line.end);
      return out;
    }
    if (p.kind == Parsed::Key && SameName(p.name, key)) {
      std::string out(text.substr(0, p.nameEnd));
      out.append("=").append(value);
      out += text.substr(line.end);
      return out;
    }
    if (!Trim(text.substr(line.begin, line.end - line.begin)).empty()) insertAt = line.next;
  }

  std::string_view eol = LineEndOf(text);
  std::string entry;
  entry.append(key).append("=").append(value).append(eol);
  std::string out;
  if (first == Before) {
    out.append(text).append(Terminator(text, eol));
    out.append("[").append(section).append("]").append(eol).append(entry);
    return out;
  }
  out.append(text.substr(0, insertAt));
  out.append(Terminator(text.substr(0, insertAt), eol));
  out.append(entry);
  out.append(text.substr(insertAt));
  return out;
}

}  // namespace tk::ini_text
