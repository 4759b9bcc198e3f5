#include "toolkit/ini_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The line end of new lines put before at: the text's, but a lone CR there
// would join an LF that follows into one line end (and lose a blank line).
std::string_view EolBefore(std::string_view text, size_t at, std::string_view eol) {
  return eol == "\r" && at < text.size() && text[at] == '\n' ? "\r\n" : eol;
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

// Where a header line may start: a '[' after blanks (not CR, which ends a
// line) from the start of a line.
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

// Where the line of the '[' at open starts, when only blanks are before it
// on its line; nothing when it is not a line's first non-blank byte.
std::optional<size_t> HeaderLineStart(std::string_view text, size_t open) {
  const size_t firstLine = text.starts_with(kBom) ? kBom.size() : 0;
  size_t start = open;
  while (start > firstLine && IsLineBlank(text[start - 1])) --start;
  if (start != firstLine && text[start - 1] != '\n' && text[start - 1] != '\r') return std::nullopt;
  return start;
}

// The first '[' at or after from that opens a header line of section (any
// header when all): its line's start, or the text's size.
size_t NextHeader(std::string_view text, size_t from, std::string_view section, bool all) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // The two bytes after the '[' of such a header (either case), unless a
  // blank comes before its name. A name of one byte: only the first.
  auto lowerAt = [&](size_t i) { return i < section.size() ? LowerAscii(section[i]) : ']'; };
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const char first = lowerAt(0), second = lowerAt(1);
  const bool two = section.size() >= 2;
  auto test = [&](const char* open) -> std::optional<size_t> {
    if (!all && open + 1 < end && !IsLineBlank(open[1])) {
      if (LowerAscii(open[1]) != first) return std::nullopt;
      if (two && open + 2 < end && LowerAscii(open[2]) != second) return std::nullopt;
    }
    std::optional<size_t> start = HeaderLineStart(text, static_cast<size_t>(open - begin));
    if (!start) return std::nullopt;
    const Line line = LineAt(text, *start);
    const Parsed p = Parse(text, line);
    if (p.kind != Parsed::Header || (!all && !SameName(p.name, section))) return std::nullopt;
    return start;
  };
  const char* p = begin + from;
#if defined(__SSE2__)
  // Sixteen bytes a step: this scan is most of a large file's load after its
  // read. A '[' followed by the name's first letter (either case) or a blank.
  if (!all) {
    auto either = [](__m128i bytes, char c, char d) {
      return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(d)));
    };
    const __m128i bracket = _mm_set1_epi8('[');
    for (; end - p >= 18; p += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      __m128i named = either(next, first, upper(first));
      if (two)
        named = _mm_and_si128(named,
                              either(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)), second, upper(second)));
      __m128i blank = _mm_or_si128(either(next, ' ', '\t'), either(next, '\v', '\f'));
      blank = _mm_or_si128(blank, _mm_cmpeq_epi8(next, _mm_set1_epi8('\x1A')));
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, bracket), _mm_or_si128(named, blank))));
      for (; mask != 0; mask &= mask - 1)
        if (std::optional<size_t> start = test(p + __builtin_ctz(mask))) return *start;
    }
  }
#endif
  for (; (p = static_cast<const char*>(std::memchr(p, '[', static_cast<size_t>(end - p)))); ++p)
    if (std::optional<size_t> start = test(p)) return *start;
  return text.size();
}

}  // namespace

struct Index::Section {
  std::string name;  // in lower case
  Block block;
  // The first line of each key of the block, by the key in lower case; made
  // at the first key lookup.
  bool keysFound = false;
  std::unordered_map<std::string, uint32_t> keys;
};

Index::Index(std::string_view text) : text_(text) {
  if (text.size() > UINT32_MAX) throw std::length_error("INI text too long for an index");
}

Index::~Index() = default;

const Index::Block* Index::block(std::string_view section) const {
  for (const std::unique_ptr<Section>& s : sections_)
    if (SameName(s->name, section)) return &s->block;
  const size_t header = NextHeader(text_, 0, section, false);
  if (header == text_.size()) return nullptr;
  auto s = std::make_unique<Section>();
  for (char c : section) s->name += LowerAscii(c);
  s->block.begin = s->block.insertAt = LineAt(text_, header).next;
  s->block.end = NextHeader(text_, s->block.begin, {}, true);
  for (size_t pos = s->block.begin; pos < s->block.end;) {
    const Line l = LineAt(text_, pos);
    pos = l.next;
    if (!Trim(text_.substr(l.begin, l.end - l.begin)).empty()) s->block.insertAt = l.next;
  }
  sections_.push_back(std::move(s));
  return &sections_.back()->block;
}

std::optional<Index::KeyLine> Index::key(const Block& block, std::string_view key) const {
  Section* section = nullptr;
  for (const std::unique_ptr<Section>& s : sections_)
    if (&s->block == &block) section = s.get();
  if (!section) return std::nullopt;
  if (!section->keysFound) {
    section->keysFound = true;
    std::string lower;
    for (size_t pos = block.begin; pos < block.end;) {
      const Line line = LineAt(text_, pos);
      pos = line.next;
      const Parsed p = Parse(text_, line);
      if (p.kind != Parsed::Entry && p.kind != Parsed::Key) continue;
      lower.clear();
      for (char c : p.name) lower += LowerAscii(c);
      section->keys.try_emplace(lower, static_cast<uint32_t>(line.begin));
    }
  }
  std::string lower;
  for (char c : key) lower += LowerAscii(c);
  auto found = section->keys.find(lower);
  if (found == section->keys.end()) return std::nullopt;
  Line line = LineAt(text_, found->second);
  line.begin = found->second;  // past a byte order mark already
  const Parsed p = Parse(text_, line);
  KeyLine k;
  k.lineEnd = line.end;
  k.hasValue = p.kind == Parsed::Entry;
  k.valueBegin = p.valueBegin;
  k.nameEnd = p.nameEnd;
  k.value = p.value;
  return k;
}

std::optional<std::string_view> Index::find(std::string_view section, std::string_view key) const {
  const Block* b = block(section);
  if (!b) return std::nullopt;
  std::optional<KeyLine> k = this->key(*b, key);
  if (!k || !k->hasValue) return std::nullopt;
  return Unquote(k->value);
}

namespace {

void AppendLine(std::string& out, std::string_view key, std::string_view value, std::string_view eol) {
  out.append(key).append("=").append(value).append(eol);
}

using KeyValues = std::vector<std::pair<std::string_view, std::string_view>>;

// A key set twice in one batch keeps its line and takes the later value.
void Upsert(KeyValues& lines, std::string_view key, std::string_view value) {
  for (auto& [k, v] : lines)
    if (SameName(k, key)) {
      v = value;
      return;
    }
  lines.emplace_back(key, value);
}

}  // namespace

std::string setAll(std::string_view text, const Index& index, const std::vector<Change>& changes) {
  const std::string_view eol = LineEndOf(text);
  struct Replace {
    size_t to;
    std::string bytes;
  };
  std::map<size_t, Replace> replaced;                            // by where the replaced bytes start
  std::map<size_t, KeyValues> inserted;                          // new keys of a block, by its insertAt
  std::vector<std::pair<std::string_view, KeyValues>> appended;  // new sections
  for (const Change& c : changes) {
    auto made = std::find_if(appended.begin(), appended.end(),
                             [&](const auto& section) { return SameName(section.first, c.section); });
    if (made != appended.end()) {
      Upsert(made->second, c.key, c.value);
      continue;
    }
    const Index::Block* block = index.block(c.section);
    if (!block) {
      appended.push_back({c.section, {{c.key, c.value}}});
      continue;
    }
    if (std::optional<Index::KeyLine> k = index.key(*block, c.key)) {
      const size_t from = k->hasValue ? k->valueBegin : k->nameEnd;
      replaced[from] = {k->lineEnd, std::string(k->hasValue ? "" : "=").append(c.value)};
      continue;
    }
    Upsert(inserted[block->insertAt], c.key, c.value);
  }

  size_t extra = 0;
  for (const Change& c : changes) extra += c.section.size() + c.key.size() + c.value.size() + 8;
  std::string out;
  out.reserve(text.size() + extra);
  size_t pos = 0;
  auto r = replaced.begin();
  auto i = inserted.begin();
  while (r != replaced.end() || i != inserted.end()) {
    // A line's value lies before the block end that follows it; both are at
    // the text's end when its last line has no line end.
    if (i == inserted.end() || (r != replaced.end() && r->first <= i->first)) {
      out.append(text.substr(pos, r->first - pos)).append(r->second.bytes);
      pos = r->second.to;
      ++r;
    } else {
      out.append(text.substr(pos, i->first - pos)).append(Terminator(text.substr(0, i->first), eol));
      for (const auto& [k, v] : i->second) AppendLine(out, k, v, EolBefore(text, i->first, eol));
      pos = i->first;
      ++i;
    }
  }
  out.append(text.substr(pos));
  if (!appended.empty()) {
    out.append(Terminator(out, eol));
    for (const auto& [section, lines] : appended) {
      out.append("[").append(section).append("]").append(eol);
      for (const auto& [k, v] : lines) AppendLine(out, k, v, eol);
    }
  }
  return out;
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
  out.append(key).append("=").append(value).append(EolBefore(text, insertAt, eol));
  out.append(text.substr(insertAt));
  return out;
}

}  // namespace tk::ini_text
