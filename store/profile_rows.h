// Loading and saving the best list's rows, and the nickname registry, in the
// profile file. Every value goes through the scrambler; write errors of the
// file propagate (tk::Error).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/ini_file.h"

// Row n's time text: "999" when nothing is stored, else the unscrambled value
// (empty when it does not decode).
std::string LoadTimeText(const tk::IniFile& ini, int row);
// Row n's date-and-nickname text: DefaultNameText when nothing is stored, else
// the unscrambled value (empty when it does not decode).
std::string LoadNameText(const tk::IniFile& ini, int row);

// Writes the scrambled plain value; section and key unchanged.
void WriteScrambled(tk::IniFile& ini, std::string_view section, std::string_view key, std::string_view plain);

// The scrambled entries of row n, the time first; a time of exactly "999" is
// stored as an empty value.
void AddRowEntries(std::vector<tk::IniEntry>& entries, int row, std::string_view time, std::string_view name);
// Writes the entries as one replace of the file: a save of the whole list
// either reaches the file complete or leaves the old list.
void WriteEntries(tk::IniFile& ini, const std::vector<tk::IniEntry>& entries);
// Row n, the time first; a time of exactly "999" is stored as an empty value.
void SaveRow(tk::IniFile& ini, int row, std::string_view time, std::string_view name);

// The code registered for the nickname (both as typed, a blank as 0xB7), or
// empty when the nickname is not registered or its entry does not decode.
std::string LookUpCode(const tk::IniFile& ini, std::string_view nick);
void RegisterCode(tk::IniFile& ini, std::string_view nick, std::string_view code);
