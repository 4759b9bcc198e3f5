/*
 * Tells an INI file's encoding from its mark and converts UTF-16 to UTF-8 text and back. Of picks
 * the encoding, which the caller hands to Decode and later to Encode, so the file keeps its byte
 * order. Both directions work a code unit at a time through UnitAt and AppendUnit, where the byte
 * order is settled. No state is kept between calls.
 */
#include "toolkit/ini_encoding.h"

#include <cstdint>

namespace tk::ini_encoding {

namespace {

// Needs at + 1 inside bytes. The unsigned casts keep a byte from 0x80 up from sign-extending into
// the other half.
uint32_t UnitAt(std::string_view bytes, size_t at, Encoding encoding) {
  const auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
  return encoding == Encoding::Utf16Le ? b0 | (b1 << 8) : (b0 << 8) | b1;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// unit must be below 0x10000, as higher bits would be lost; Encode splits larger code points
// first.
void AppendUnit(std::string& out, uint32_t unit, Encoding encoding) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  if (encoding == Encoding::Utf16Le) {
    out += low;
    out += high;
  } else {
    out += high;
    out += low;
  }
}

bool IsHigh(uint32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(uint32_t u) { return u >= 0xDC00 && u < 0xE000; }

}  // namespace

Encoding Of(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return Encoding::Utf16Le;
  if (bytes.starts_with("\xFE\xFF")) return Encoding::Utf16Be;
  return Encoding::Bytes;
}

Decoded Decode(std::string_view bytes, Encoding encoding) {
  Decoded d;
  if (encoding == Encoding::Bytes) {
    d.text = bytes;
    return d;
  }
  d.exact = bytes.size() % 2 == 0;
  const size_t end = bytes.size() - bytes.size() % 2;
  d.text.reserve(end);
  // Starts past the two bytes of the mark, which Encode puts back.
  for (size_t at = 2; at < end; at += 2) {
    const uint32_t unit = UnitAt(bytes, at, encoding);
    if (IsHigh(unit) && at + 2 < end) {
      const uint32_t next = UnitAt(bytes, at + 2, encoding);
      if (IsLow(next)) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate followed by
        // anything else consumes only itself, so the next unit is decoded on its own.
        AppendUtf8(d.text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        at += 2;
        continue;
      }
    }
    AppendUtf8(d.text, unit);  // a lone surrogate too, as three bytes
  }
  return d;
}

std::optional<std::string> Encode(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::Bytes) return std::string(text);
  std::string out;
  // Enough for any text: one byte of ASCII becomes two, and longer sequences at most double.
  out.reserve(2 + text.size() * 2);
  AppendUnit(out, 0xFEFF, encoding);
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // Only the shortest form of each code point: anything else did not come
    // from Decode, nor from a careful writer.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 yields 0, below the 0x80 that two bytes must reach, and is refused. Surrogates pass,
    // since Decode writes lone ones.
    if (c < kLeast[length] || c > 0x10FFFF) return std::nullopt;
    if (c >= 0x10000) {
      AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), encoding);
      AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), encoding);
    } else {
      AppendUnit(out, c, encoding);
    }
    at += length;
  }
  return out;
}

}  // namespace tk::ini_encoding
