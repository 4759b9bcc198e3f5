// BestList: the best list as a plain value, ten rows of a date-and-nickname
// text and a time text, row 0 the best. Ranking a result in, the player's own
// rows, deleting them, and the rows' way to and from the profile file. It
// knows no form; TForm3 shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/profile_names.h"
#include "toolkit/ini_file.h"

struct BestListRow {
  std::string Name;  // "dd.mm.yyyy  " and the nickname, blanks as 0x20
  std::string Time;  // the average in three or more digits
  friend bool operator==(const BestListRow&, const BestListRow&) = default;
};

// A nickname as the entry holds it (a blank as 0xB7) as a row holds it.
std::string BlanksFromDots(std::string text);

class BestList {
 public:
  // Ten rows without a result.
  BestList();

  std::array<BestListRow, ListRows> Rows;

  // Ranks a result in above the first row whose time is greater (a time that
  // is no number ranks as 999), moving the rows below down by one; the last
  // row falls off. Name has its blanks as 0x20; datePrefix is the row's date
  // and its two blanks. Returns the row filled, or -1 when the result ranks
  // below every row.
  int InsertResult(std::string_view Name, uint32_t Value, std::string_view datePrefix);

  // Whether a row holds the nickname (from its 13th character on).
  bool HasRowOf(std::string_view nick) const;

  // Removes every row of the nickname, moving the rows below up and filling
  // from the bottom with rows without a result. Returns the first row that
  // changed (ListRows when none did).
  int DeleteRowsOf(std::string_view nick);

  // The rows as the profile file holds them (defaults for what is absent).
  static BestList Load(const tk::IniFile& ini);
  // All twenty entries as one replace of the file (tk::Error when it fails).
  void Save(tk::IniFile& ini) const;
};
