#include "toolkit/ini_text.h"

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
      return std::string(p.value);
    }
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
