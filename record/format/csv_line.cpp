/*
 * Turns record fields into one CSV line and back, and checks text for well-formed UTF-8. CsvLine
 * passes each field through CsvField, and SplitCsvLine undoes that quoting in a single pass from
 * left to right. The splitter works on bytes and does not call the UTF-8 check. Nothing is kept
 * between calls except the strings in the caller's vector.
 */
#include "record/format/csv_line.h"

namespace record_format {

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // An inner quote is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += CsvField(fields[i]);
  }
  return line;
}

tk::Result<void> SplitCsvLine(std::string_view line, std::vector<std::string>& fields) {
  // The strings of `fields` are reused from line to line, so a long file is
  // read without an allocation a field.
  size_t count = 0;
  size_t i = 0;
  for (;;) {
    // Grows only when this line has more fields than the vector holds. After an error the vector
    // may still hold strings from an earlier line, so use it only on success.
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    if (i < line.size() && line[i] == '"') {
      const size_t opened = i++;
      for (;;) {
        if (i >= line.size()) {
          return tk::Error("Anführungszeichen ab Spalte " + std::to_string(opened + 1) + " nicht geschlossen");
        }
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') {
        return tk::Error("Zeichen nach schließendem Anführungszeichen in Spalte " + std::to_string(i + 1));
      }
    } else {
      const size_t start = i;
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"' || line[i] == '\r') {
          return tk::Error(std::string(line[i] == '"' ? "Anführungszeichen" : "Wagenrücklauf") +
                           " in einem Feld ohne Anführungszeichen, Spalte " + std::to_string(i + 1));
        }
        ++i;
      }
      field.assign(line.substr(start, i - start));
    }
    if (i >= line.size()) {
      // Drops what a longer earlier line left behind. An empty line gives one empty field; "a,"
      // gives two, as the comma starts another pass.
      fields.resize(count);
      return {};
    }
    ++i;  // the comma
  }
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte.
    if (i + extra >= text.size()) return false;  // cut off
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Indexed by extra: C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is
    // refused.
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace record_format
