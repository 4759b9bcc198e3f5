// Reading and editing INI text in memory, line-preserving: an edit changes the
// bytes of its own entry and nothing else, so comments, blank lines, lines not
// understood and their line ends stay as they were.
//
// Lines end at LF, at CRs followed by LF, or at a lone CR. Space, tab, CR,
// VT, FF and 0x1A are blanks. A line whose first non-blank byte is '[' and
// which has a ']' is a section header; the name lies between them, blanks
// trimmed. Any other line with '=' inside a section is an entry: key before
// the first '=', value after it, both with blanks trimmed; a non-blank line
// without '=' is the key alone, which reads as missing and which a write of
// that key completes. Everything else is kept but not understood. A value in
// a pair of quotes (double or single, the same at both ends) reads without
// them, as the platform's INI reader gives it; quotes inside stay. Names
// compare case-insensitively (ASCII). A UTF-8 byte order mark at the start is
// skipped. As for the platform's reader, only the first block of a section
// name counts: later blocks of the same name are kept but never read or
// written. Within it the first line of a key is the one read and replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk::ini_text {

// The value of the first entry of key in section, or nothing.
std::optional<std::string> find(std::string_view text, std::string_view section, std::string_view key);

// The text parsed once, so that each read is a lookup: Find's answers, for
// every section and key. It refers to the text, which must outlive it and be
// shorter than 4 GiB (std::length_error otherwise).
class Index {
 public:
  explicit Index(std::string_view text);
  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

 private:
  // An entry's names and value as offsets into the text: the first entry of
  // each section and key, in file order.
  static constexpr uint32_t kNoValue = UINT32_MAX;  // valueSize of a key without '='
  struct Entry {
    uint64_t hash;
    uint32_t section, sectionSize, key, keySize, value, valueSize;
  };
  std::string_view text_;
  std::vector<Entry> entries_;
  // Open addressing: 1 + the entry's place in entries_, 0 for a free slot.
  std::vector<uint32_t> slots_;
};

// Whether an entry can be written so that it reads back under the same names:
// no line breaks anywhere, no ']' in the section, no '=' in the key, no blanks
// around either name, no key that would read as a section header.
bool writable(std::string_view section, std::string_view key, std::string_view value);

// text with the entry set to value: the first entry's value replaced (the key
// and the blanks before the value kept; a key without '=' gets it), or a new line after the last
// non-blank line of the section's first block, or a new section at the
// end. New lines take the text's first line end (CR LF for a text without
// one). Requires writable(section, key, value).
std::string set(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

}  // namespace tk::ini_text
