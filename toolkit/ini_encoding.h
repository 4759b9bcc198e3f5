// The encodings an INI file may be in, as the platform's INI functions tell
// them by the byte order mark: 8-bit text (UTF-8 with or without its mark,
// or any code page), or UTF-16 LE or BE with the mark (Notepad's "Unicode").
// A UTF-16 file is read as UTF-8 text and written back in its own encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tk::ini_encoding {

enum class Encoding { Bytes, Utf16Le, Utf16Be };

// By the first bytes: FF FE is UTF-16 LE, FE FF UTF-16 BE, anything else is
// taken as it is.
Encoding Of(std::string_view bytes);

// The text of a UTF-16 file (mark and all) as UTF-8, the mark left out. A
// surrogate without its pair comes out as its own three bytes (as WTF-8
// writes it), so Encode gives the file back byte for byte. exact is false
// when the file ends in half a code unit, which is dropped.
struct Decoded {
  std::string text;
  bool exact = true;
};
Decoded Decode(std::string_view bytes, Encoding encoding);

// text (UTF-8, as Decode gives it) in encoding with its mark; nothing when
// text is no such UTF-8. For Bytes, text as it is.
std::optional<std::string> Encode(std::string_view text, Encoding encoding);

}  // namespace tk::ini_encoding
