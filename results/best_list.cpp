#include "results/best_list.h"

#include <algorithm>
#include <vector>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "toolkit/system.h"

namespace {

// The nickname part of a date-and-nickname text: from its 13th character on.
std::string_view NamePart(std::string_view text) { return text.size() > 12 ? text.substr(12) : std::string_view(); }

BestListRow DefaultRow() { return {std::string(DefaultNameText), std::string(DefaultTimeText)}; }

}  // namespace

std::string BlanksFromDots(std::string text) {
  std::replace(text.begin(), text.end(), StoredBlank, ' ');
  return text;
}

BestList::BestList() { Rows.fill(DefaultRow()); }

int BestList::InsertResult(std::string_view Name, uint32_t Value, std::string_view datePrefix) {
  for (int i = 0; i < ListRows; ++i) {
    // A time that is no number ranks as the worst result.
    const int32_t time = tk::TryStrToInt(Rows[i].Time).value_or(999);
    if (static_cast<uint32_t>(time) <= Value) continue;
    for (int row = ListRows - 1; row > i; --row) Rows[row] = Rows[row - 1];
    Rows[i] = {std::string(datePrefix) + std::string(Name), tk::formatZeros("000", Value)};
    return i;
  }
  return -1;
}

bool BestList::HasRowOf(std::string_view nick) const {
  // The name part stands behind the date and its two blanks.
  return std::any_of(Rows.begin(), Rows.end(), [nick](const BestListRow& r) {
    return r.Name.size() >= 12 && std::string_view(r.Name).substr(12) == nick;
  });
}

int BestList::DeleteRowsOf(std::string_view nick) {
  // No nickname can equal the default row's name part (it ends in 0xA0,
  // which the entry cannot type), so each removal leaves one match fewer;
  // the count of removals bounds the scan all the same.
  int first = ListRows;
  int removals = 0;
  int i = 0;
  while (i < ListRows && removals < ListRows) {
    if (NamePart(Rows[i].Name) != nick) {
      ++i;
      continue;
    }
    first = std::min(first, i);
    for (int j = i; j < ListRows - 1; ++j) Rows[j] = Rows[j + 1];
    Rows[ListRows - 1] = DefaultRow();
    ++removals;
    // i stays: the row that moved up is examined next.
  }
  return first;
}

BestList BestList::Load(const tk::IniFile& ini) {
  BestList list;
  for (int n = 0; n < ListRows; ++n) {
    list.Rows[n].Time = LoadTimeText(ini, n);
    list.Rows[n].Name = LoadNameText(ini, n);
  }
  return list;
}

void BestList::Save(tk::IniFile& ini) const {
  // All twenty entries, rows 0 to 9 and each time first, go to the file as
  // one replace, so a crash or a full disk midway never leaves a list with
  // some rows new and some old (which could lose a row).
  std::vector<tk::IniEntry> entries;
  for (int n = 0; n < ListRows; ++n) AddRowEntries(entries, n, Rows[n].Time, Rows[n].Name);
  WriteEntries(ini, entries);
}
