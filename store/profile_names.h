// The fixed names of the profile file "Ampelwache.ini" and the texts a row
// reads as when nothing is stored. All names are digit strings, so the file
// holds nothing but digits, brackets, equals signs and line ends.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view ProfileFileName = "Ampelwache.ini";

// The one key of a registry section; the section's name is the scrambled
// nickname, the value the scrambled code.
inline constexpr std::string_view RegistryKey = "024135";

// The best list: ten rows, row 0 the best, each a time and a date-and-nickname text.
inline constexpr int ListRows = 10;
inline constexpr std::string_view TimesSection = "173940";
inline constexpr std::string_view TimesKeySuffix = "26048";
inline constexpr std::string_view NamesSection = "963074";
inline constexpr std::string_view NamesKeySuffix = "37159";

// A blank of a nickname or code as the entry stores it (Windows-1252 middle
// dot), in the registry's names and values and the best list's name texts:
// the list shows it as a blank again.
inline constexpr char StoredBlank = '\xB7';

// A row without a result. The name text pads with 0xA0, not blanks, so no
// typed nickname can ever equal it.
inline constexpr std::string_view DefaultTimeText = "999";
inline constexpr std::string_view DefaultNameText = "01.01.2005  ZEM" "\xA0\xA0";

// Row n's keys: n in decimal followed by the suffix (026048 .. 926048).
inline std::string TimeKey(int row) { return std::to_string(row) + std::string(TimesKeySuffix); }
inline std::string NameKey(int row) { return std::to_string(row) + std::string(NamesKeySuffix); }
