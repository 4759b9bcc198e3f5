#include "toolkit/ini_text.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace tk::ini_text {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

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

Line LineAt(std::string_view text, size_t pos) {
  size_t lf = text.find('\n', pos);
  Line line;
  line.begin = pos;
  line.end = lf == std::string_view::npos ? text.size() : lf;
  line.next = lf == std::string_view::npos ? text.size() : lf + 1;
  if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
  if (pos == 0 && text.starts_with(kBom)) line.begin = kBom.size();
  return line;
}

// One pair of quotes around the value is dropped on reading.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

struct Parsed {
  enum Kind { Other, Header, Entry } kind = Other;
  std::string_view name;   // section or key
  std::string_view value;  // entries: trimmed value
  size_t valueBegin = 0;   // entries: offset in the text of the value, after '=' and blanks
};

Parsed Parse(std::string_view text, const Line& line) {
  std::string_view content = text.substr(line.begin, line.end - line.begin);
  Parsed p;
  std::string_view lead = Trim(content);
  if (lead.starts_with('[')) {
    size_t close = lead.find(']');
    if (close != std::string_view::npos) {
      p.kind = Parsed::Header;
      p.name = Trim(lead.substr(1, close - 1));
    }
    return p;
  }
  size_t eq = content.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = Parsed::Entry;
  p.name = Trim(content.substr(0, eq));
  std::string_view raw = content.substr(eq + 1);
  p.value = Trim(raw);
  p.valueBegin = line.begin + eq + 1;
  while (p.valueBegin < line.end && IsBlank(text[p.valueBegin])) ++p.valueBegin;
  return p;
}

std::string_view LineEndOf(std::string_view text) {
  size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return "\r\n";
  return lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// What completes an unterminated last line, so that new lines can follow.
std::string_view Terminator(std::string_view text, std::string_view eol) {
  if (text.empty() || text.back() == '\n') return {};
  return text.back() == '\r' ? "\n" : eol;
}

}  // namespace

std::optional<std::string> find(std::string_view text, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (size_t pos = 0; pos < text.size();) {
    Line line = LineAt(text, pos);
    pos = line.next;
    Parsed p = Parse(text, line);
    if (p.kind == Parsed::Header) {
      inSection = SameName(p.name, section);
    } else if (p.kind == Parsed::Entry && inSection && SameName(p.name, key)) {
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

Index::Index(std::string_view text) : text_(text) {
  if (text.size() > UINT32_MAX) throw std::length_error("INI text too long for an index");
  // Every entry first, then the table over them; offsets fit, since the file
  // is far smaller than 4 GiB.
  bool inSection = false;
  std::string_view section;
  uint64_t sectionHash = 0;
  auto offset = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - text.data()); };
  // At most one entry a line; room that is reserved but not used costs no
  // memory pages.
  size_t lines = 1;
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(text.data() + text.size() - p)))); ++p) ++lines;
  entries_.reserve(lines);
  for (size_t pos = 0; pos < text.size();) {
    Line line = LineAt(text, pos);
    pos = line.next;
    Parsed p = Parse(text, line);
    if (p.kind == Parsed::Header) {
      inSection = true;
      section = p.name;
      sectionHash = HashName(section);
    } else if (p.kind == Parsed::Entry && inSection) {
      std::string_view value = Unquote(p.value);
      entries_.push_back({HashNames(sectionHash, p.name), offset(section), static_cast<uint32_t>(section.size()),
                          offset(p.name), static_cast<uint32_t>(p.name.size()), offset(value),
                          static_cast<uint32_t>(value.size())});
    }
  }
  size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
#if defined(__GNUC__)
    // The slots are met at random: ask for one a few entries ahead.
    if (i + 16 < entries_.size()) __builtin_prefetch(&slots_[entries_[i + 16].hash & mask]);
#endif
    const Entry& e = entries_[i];
    const std::string_view sec = text.substr(e.section, e.sectionSize), key = text.substr(e.key, e.keySize);
    for (size_t at = e.hash & mask;; at = (at + 1) & mask) {
      uint32_t& slot = slots_[at];
      if (slot == 0) {
        slot = static_cast<uint32_t>(i + 1);
        break;
      }
      const Entry& o = entries_[slot - 1];
      // The same names met earlier in the file: that entry is the one read.
      if (o.hash == e.hash && SameName(text.substr(o.section, o.sectionSize), sec) &&
          SameName(text.substr(o.key, o.keySize), key))
        break;
    }
  }
}

std::optional<std::string_view> Index::find(std::string_view section, std::string_view key) const {
  const uint64_t hash = HashNames(HashName(section), key);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
    const Entry& e = entries_[slots_[at] - 1];
    if (e.hash == hash && SameName(text_.substr(e.section, e.sectionSize), section) &&
        SameName(text_.substr(e.key, e.keySize), key))
      return text_.substr(e.value, e.valueSize);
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
  enum { Before, Inside, After } first = Before;  // relative to the section's first occurrence
  bool inSection = false;
  size_t insertAt = 0;
  for (size_t pos = 0; pos < text.size();) {
    Line line = LineAt(text, pos);
    pos = line.next;
    Parsed p = Parse(text, line);
    if (p.kind == Parsed::Header) {
      inSection = SameName(p.name, section);
      if (first == Inside) first = After;
      if (inSection && first == Before) {
        first = Inside;
        insertAt = line.next;
      }
      continue;
    }
    if (p.kind == Parsed::Entry && inSection && SameName(p.name, key)) {
      std::string out(text.substr(0, p.valueBegin));
      out += value;
      out += text.substr(line.end);
      return out;
    }
    if (first == Inside && !Trim(text.substr(line.begin, line.end - line.begin)).empty()) insertAt = line.next;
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
