// The rows of the best list: ranking a result in, deleting the player's rows,
// loading from and saving to the profile file. The list lives in the captions
// of the front labels; every shadow label repeats its front label's caption.
#include <algorithm>
#include <vector>

#include "board/unit1.h"
#include "results/profile_names.h"
#include "results/profile_rows.h"
#include "results/unit3.h"
#include "toolkit/system.h"

namespace {

constexpr char kStoredBlank = '\xB7';

std::string BlanksFromDots(std::string text) {
  std::replace(text.begin(), text.end(), kStoredBlank, ' ');
  return text;
}

// The nickname part of a date-and-nickname text: from its 13th character on.
std::string NamePart(const std::string& text) { return text.size() > 12 ? text.substr(12) : std::string(); }

void SetCaptions(int row, const std::string& name, const std::string& time) {
  ListLabels[row][0]->setCaption(name);
  ListLabels[row][1]->setCaption(time);
  ShadowLabels[row][0]->setCaption(ListLabels[row][0]->Caption());
  ShadowLabels[row][1]->setCaption(ListLabels[row][1]->Caption());
}

tk::IniFile& Profile() {
  if (!ProfileIni) throw tk::Error("Ampelwache.ini ist nicht ge\xF6" "ffnet");
  return *ProfileIni;
}

const std::string& PlayerNick() {
  if (!Form1) throw tk::Error("Bestenliste: keine Spielertafel");
  return Form1->nam->Caption();
}

}  // namespace

void TForm3::SetFrontColor(int row, tk::TColor color) {
  for (tk::Label* label : ListLabels[row]) {
    tk::Font font = label->font();
    font.Color = color;
    label->setFont(font);
  }
}

void TForm3::InsertResult(std::string Name, uint32_t Value) {
  Name = BlanksFromDots(std::move(Name));
  for (int i = 0; i < 10; ++i) {
    // A time that is no number ranks as the worst result.
    const int32_t time = tk::TryStrToInt(ListLabels[i][1]->Caption()).value_or(999);
    if (static_cast<uint32_t>(time) <= Value) continue;

    HighlightRow = i;
    SetFrontColor(i, tk::clYellow);
    // From the bottom up, captions only: the colours stay with the labels.
    for (int row = 9; row > i; --row) {
      for (int j = 0; j < 2; ++j) {
        ListLabels[row][j]->setCaption(ListLabels[row - 1][j]->Caption());
        ShadowLabels[row][j]->setCaption(ShadowLabels[row - 1][j]->Caption());
      }
    }
    SetCaptions(i, tk::formatDateToday("dd.mm.yyyy  ") + Name, tk::formatZeros("000", Value));
    rowsUnsaved_ = true;
    return;
  }
}

void TForm3::DeleteOwnRows() {
  const std::string nick = BlanksFromDots(PlayerNick());
  obent->Hide();  // the pressed face beneath shows through
  PlaceDeleteCaption(1);

  // No nickname can equal the default row's name part (it ends in 0xA0,
  // which the entry cannot type), so each removal leaves one match fewer;
  // the count of removals bounds the scan all the same.
  int removals = 0;
  int i = 0;
  while (i < 10 && removals < 10) {
    if (NamePart(ListLabels[i][0]->Caption()) != nick) {
      ++i;
      continue;
    }
    for (int j = i; j < 9; ++j) {
      SetCaptions(j, ListLabels[j + 1][0]->Caption(), ListLabels[j + 1][1]->Caption());
      SetFrontColor(j, ListColor);
    }
    SetCaptions(9, std::string(DefaultNameText), std::string(DefaultTimeText));
    SetFrontColor(9, ListColor);
    rowsUnsaved_ = true;
    ++removals;
    // i stays: the row that moved up is examined next.
  }
  SaveList();
  EntryDeleted = true;
}

void TForm3::LoadList() {
  tk::IniFile& ini = Profile();
  for (int n = 0; n < 10; ++n) {
    const std::string time = LoadTimeText(ini, n);
    ListLabels[n][1]->setCaption(time);
    ShadowLabels[n][1]->setCaption(time);
    const std::string name = LoadNameText(ini, n);
    ListLabels[n][0]->setCaption(name);
    ShadowLabels[n][0]->setCaption(name);
  }
  rowsUnsaved_ = false;
}

void TForm3::SaveList() {
  tk::IniFile& ini = Profile();
  // All twenty entries, rows 0 to 9 and each time first, go to the file as
  // one replace, so a crash or a full disk midway never leaves a list with
  // some rows new and some old (which could lose a row).
  std::vector<tk::IniEntry> entries;
  for (int n = 0; n < 10; ++n) AddRowEntries(entries, n, ListLabels[n][1]->Caption(), ListLabels[n][0]->Caption());
  WriteEntries(ini, entries);
  rowsUnsaved_ = false;
}
