// Reading and editing INI text in memory, line-preserving: an edit changes the
// bytes of its own entry and nothing else, so comments, blank lines, lines not
// understood and their line ends stay as they were.
//
// The text is split at LF; one CR before it (or at the end) belongs to the
// line end. A line whose first non-blank byte is '[' and which has a ']' is a
// section header; the name lies between them, blanks trimmed. Any other line
// with '=' inside a section is an entry: key before the first '=', value after
// it, both with blanks (space, tab) trimmed. Everything else is kept but not
// understood. Names compare case-insensitively (ASCII). A UTF-8 byte order
// mark at the start is skipped. Sections and keys may be duplicated: the first
// entry of the key, in file order over all sections of that name, is the one
// read and the one replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tk::ini_text {

// The value of the first entry of key in section, or nothing.
std::optional<std::string> find(std::string_view text, std::string_view section, std::string_view key);

// Whether an entry can be written so that it reads back under the same names:
// no line breaks anywhere, no ']' in the section, no '=' in the key, no blanks
// around either name, no key that would read as a section header.
bool writable(std::string_view section, std::string_view key, std::string_view value);

// text with the entry set to value: the first entry's value replaced (the key
// and the blanks before the value kept), or a new line after the last
// non-blank line of the section's first occurrence, or a new section at the
// end. New lines take the text's first line end (CR LF for a text without
// one). Requires writable(section, key, value).
std::string set(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

}  // namespace tk::ini_text
