// The scrambler of every value in the profile file: each byte XORed with a
// fixed key and written as three decimal digits. Texts are byte strings.
#pragma once

#include <string>
#include <string_view>

// The 17 bytes every stored value is scrambled with, fixed at build time. A
// profile file can only be read with the key it was written with.
extern const std::string_view ScrambleKey;

// Byte i XOR key byte (i mod key length), as "000" .. "255", the key starting
// again for every text. Empty for an empty text or key. Only running out of
// memory throws.
std::string ScrambleText(std::string_view text, std::string_view key);

// The inverse. Empty when the text is empty, its length is not a multiple of
// three, or a group is not an integer of the run-time library's conversion;
// each group gives the low eight bits of its integer. Damaged text never
// throws; only running out of memory does.
std::string UnscrambleText(std::string_view text, std::string_view key);
