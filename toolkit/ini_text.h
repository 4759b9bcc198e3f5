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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk::ini_text {

// The value of the first entry of key in section, or nothing.
std::optional<std::string> find(std::string_view text, std::string_view section, std::string_view key);

// Lookups in a text, parsed only as far as they need: the first lookup of a
// section finds its first header (a search for '[' at line starts, no line
// is copied) and parses the lines of its first block once; later lookups in
// it are a table's. Each answer is find's. It
// refers to the text, which must outlive it and be shorter than 4 GiB
// (std::length_error otherwise). Not for several threads at once.
class Index {
 public:
  explicit Index(std::string_view text);
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;
  ~Index();

  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

  // The first block of a section: its lines from after the header to the
  // next header (or the end), and where a new key of it goes (after its last
  // non-blank line).
  struct Block {
    size_t begin = 0, end = 0, insertAt = 0;
  };
  const Block* block(std::string_view section) const;

  // The first line of key in a block ('=' or not): the value's place, or for
  // a key without '=' the end of its name.
  struct KeyLine {
    size_t lineEnd = 0;
    bool hasValue = false;
    size_t valueBegin = 0;   // hasValue: after '=' and blanks
    size_t nameEnd = 0;      // !hasValue
    std::string_view value;  // hasValue: trimmed, quotes as written
  };
  std::optional<KeyLine> key(const Block& block, std::string_view key) const;

 private:
  struct Section;

  std::string_view text_;
  // Sections looked up so far, by name in lower case.
  mutable std::vector<std::unique_ptr<Section>> sections_;
};

// One write of a batch.
struct Change {
  std::string_view section, key, value;
};

// text with every change made, as set() applied to them in order gives it,
// in one pass: the bytes between the changed lines are copied once. index
// is an Index of text. Requires writable() of each.
std::string setAll(std::string_view text, const Index& index, const std::vector<Change>& changes);

// Whether an entry can be written so that it reads back under the same names:
// no line breaks anywhere, no ']' in the section, no '=' in the key, no blanks
// around either name, no key that would read as a section header.
bool writable(std::string_view section, std::string_view key, std::string_view value);

// text with the entry set to value: the first entry's value replaced (the
// key and the blanks before the value kept; a key without '=' gets it), or a
// new line after the last non-blank line of the section's first block, or a
// new section at the end. New lines take the text's first line end (CR LF for a text without
// one). Requires writable(section, key, value).
std::string set(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

}  // namespace tk::ini_text
