/*
 * Stores each row of the best list as two values, time and name, and each registered code under a
 * section of its own, all scrambled with ScrambleKey on the way in and unscrambled on the way out.
 * A time of "999" goes out as an empty value, and LoadOrDefault turns an empty value back into
 * "999", so saving and loading must keep that pairing.
 */
#include "store/profile_rows.h"

#include "store/profile_names.h"
#include "store/scramble.h"

namespace {

// The stored value through the scrambler, or fallback when it reads empty.
std::string LoadOrDefault(const tk::IniFile& ini, std::string_view section, const std::string& key,
                          std::string_view fallback) {
  std::string stored = ini.ReadString(section, key, "");
  // Only an empty value takes the fallback; one that is present but does not decode comes back as
  // an empty text.
  return stored.empty() ? std::string(fallback) : UnscrambleText(stored, ScrambleKey);
}

}  // namespace

std::string LoadTimeText(const tk::IniFile& ini, int row) {
  return LoadOrDefault(ini, TimesSection, TimeKey(row), DefaultTimeText);
}

std::string LoadNameText(const tk::IniFile& ini, int row) {
  return LoadOrDefault(ini, NamesSection, NameKey(row), DefaultNameText);
}

void WriteScrambled(tk::IniFile& ini, std::string_view section, std::string_view key, std::string_view plain) {
  ini.WriteString(section, key, ScrambleText(plain, ScrambleKey));
}

void AddRowEntries(std::vector<tk::IniEntry>& entries, int row, std::string_view time, std::string_view name) {
  entries.push_back({std::string(TimesSection), TimeKey(row),
                     ScrambleText(time == DefaultTimeText ? std::string_view() : time, ScrambleKey)});
  entries.push_back({std::string(NamesSection), NameKey(row), ScrambleText(name, ScrambleKey)});
}

void WriteEntries(tk::IniFile& ini, const std::vector<tk::IniEntry>& entries) { ini.writeStrings(entries); }

void SaveRow(tk::IniFile& ini, int row, std::string_view time, std::string_view name) {
  // Writes the same two values that AddRowEntries collects for a single replace.
  WriteScrambled(ini, TimesSection, TimeKey(row), time == DefaultTimeText ? std::string_view() : time);
  WriteScrambled(ini, NamesSection, NameKey(row), name);
}

std::string LookUpCode(const tk::IniFile& ini, std::string_view nick) {
  // Scrambling the same nickname always gives the same digits, so they can serve as the section
  // name. An unregistered nickname reads as "", which unscrambles to an empty code.
  return UnscrambleText(ini.ReadString(ScrambleText(nick, ScrambleKey), RegistryKey, ""), ScrambleKey);
}

void RegisterCode(tk::IniFile& ini, std::string_view nick, std::string_view code) {
  // Straight to the file, not through WriteScrambled: the section name is
  // scrambled too.
  ini.WriteString(ScrambleText(nick, ScrambleKey), RegistryKey, ScrambleText(code, ScrambleKey));
}
