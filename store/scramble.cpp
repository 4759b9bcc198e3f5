/*
 * Decodes the build's hex digits into a 17-byte key at compile time, then XORs texts with it. XOR
 * undoes itself, so both directions walk the key in the same way from its first byte and differ
 * only in writing or parsing the three-digit groups.
 */
#include "store/scramble.h"

#include <array>
#include <cstdint>

#include "toolkit/system.h"

#ifndef AMPELWACHE_SCRAMBLE_KEY_HEX
#error "AMPELWACHE_SCRAMBLE_KEY_HEX (34 hex digits) must be defined by the build"
#endif

namespace {

constexpr std::string_view kKeyHex = AMPELWACHE_SCRAMBLE_KEY_HEX;
constexpr size_t kKeyLength = 17;

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool ValidKeyHex(std::string_view hex) {
  if (hex.size() != 2 * kKeyLength) return false;
  for (char c : hex)
    if (HexValue(c) < 0) return false;
  return true;
}
// DecodeKey does not check its input; this stops the build before a -1 from HexValue could end up
// in a key byte.
static_assert(ValidKeyHex(kKeyHex), "AMPELWACHE_SCRAMBLE_KEY_HEX must be 34 hex digits");

constexpr std::array<char, kKeyLength> DecodeKey(std::string_view hex) {
  std::array<char, kKeyLength> key{};
  for (size_t i = 0; i < kKeyLength; ++i)
    key[i] = static_cast<char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
  return key;
}

constexpr std::array<char, kKeyLength> kKey = DecodeKey(kKeyHex);

}  // namespace

// The explicit size keeps all 17 bytes even if one is zero.
constinit const std::string_view ScrambleKey{kKey.data(), kKey.size()};

std::string ScrambleText(std::string_view text, std::string_view key) {
  if (text.empty() || key.empty()) return {};
  std::string out;
  out.reserve(3 * text.size());
  size_t k = 0;
  for (char c : text) {
    // Through unsigned char, bytes from 0x80 up stay within 0 to 255. For example, 0xB7 with a key
    // byte of 0 is 183, written "183".
    unsigned v = static_cast<unsigned char>(c) ^ static_cast<unsigned char>(key[k]);
    out += static_cast<char>('0' + v / 100);
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
    k = k + 1 == key.size() ? 0 : k + 1;
  }
  return out;
}

std::string UnscrambleText(std::string_view text, std::string_view key) {
  if (text.empty() || text.size() % 3 != 0 || key.empty()) return {};
  std::string out;
  out.reserve(text.size() / 3);
  size_t k = 0;
  for (size_t i = 0; i < text.size(); i += 3) {
    std::optional<int32_t> group = tk::TryStrToInt(text.substr(i, 3));
    if (!group) return {};
    // A group of "300" gives 300 - 256 = 44.
    unsigned byte = static_cast<uint32_t>(*group) & 0xFFu;
    out += static_cast<char>(byte ^ static_cast<unsigned char>(key[k]));
    k = k + 1 == key.size() ? 0 : k + 1;
  }
  return out;
}
