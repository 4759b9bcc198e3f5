// The best-list form TForm3: shows the best list (BestList, best_list.h)
// modally over the board, ten rows of date, nickname and average. It knows
// nothing of the board: the player's nickname and average come as arguments,
// the profile file and the run's final result through the two sources the
// main block gives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "results/best_list.h"

#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

// The list's colour, of every front label not highlighted.
inline constexpr tk::TColor ListColor = 0x44FF44;
// The form's client height with the delete bar, and how much of it the bar
// takes (cut off when no row is the player's).
inline constexpr int ListClientHeight = 422;
inline constexpr int DeleteBarHeight = 66;
// A row's cells: the name (with its date) and the time.
inline constexpr int ListColumns = 2;

// The player's nickname (as the entry holds it, a blank as 0xB7) and average.
struct PlayerResult {
  std::string Nickname;
  uint32_t Average = 0;
};

class TForm3 : public tk::Form {
 public:
  // The profile file while it is open (nullptr otherwise).
  using ProfileSource = std::function<tk::IniFile*()>;
  // The run's result to enter when the program ends, or nothing when there
  // was no run (the window never opened).
  using ResultSource = std::function<std::optional<PlayerResult>()>;

  TForm3(tk::Application& app, ProfileSource profile, ResultSource finalResult);
  ~TForm3() override = default;

  // Controls as designed, in creation order.
  std::unique_ptr<tk::Image> Image1;  // the title "Bestenliste"
  std::unique_ptr<tk::Image> untent;  // the delete button, pressed
  std::unique_ptr<tk::Image> obent;   // the delete button, raised
  std::unique_ptr<tk::Label> Label1, Label2;  // the delete caption and its lime twin
  std::unique_ptr<tk::Label> Label3, Label4;  // "mit Leertaste"

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormPaint();
  void FormKeyDown(uint16_t& Key);
  void FormKeyUp(uint16_t& Key);
  void FormDestroy();

  // The entry is complete: the delete button's caption names the player.
  void PlayerEntered(const std::string& Nickname);
  // Ranks the average into the shown list, shows the delete bar when a row
  // is the player's, and shows the list modally. Returns whether the player
  // deleted their rows.
  bool ShowBestList(const std::string& Nickname, uint32_t Average);

  void InsertResult(std::string Name, uint32_t Value);
  void LoadList();
  void SaveList();
  void DeleteOwnRows();
  void PlaceDeleteCaption(int Offset);
  void ReleaseDeleteButton();

  void onCreate() override { FormCreate(); }
  void onShow() override { FormShow(); }
  void onPaint() override { FormPaint(); }
  void onKeyDown(uint16_t& key) override { FormKeyDown(key); }
  void onKeyUp(uint16_t& key) override { FormKeyUp(key); }
  void onDestroy() override { FormDestroy(); }

 private:
  void CreateListLabels();
  // The one teardown: the background and every list label (FormDestroy).
  void FreeResources();
  void ShowRaisedButton();
  void SetFrontColor(int row, tk::TColor color);
  void ShowRows();
  tk::IniFile& Profile();

 public:
  // The rows shown, and their labels (owned here, from FormCreate to FormDestroy).
  using LabelGrid = std::array<std::array<std::unique_ptr<tk::Label>, ListColumns>, ListRows>;
  BestList list;
  LabelGrid ListLabels;    // front labels, [row][column]
  LabelGrid ShadowLabels;  // their shadows
  // DeleteBarHeight: no row of the player, the delete bar is cut off; 0: shown.
  int32_t DeleteBarCut = 0;
  bool EntryDeleted = false;  // the player deleted their rows in this opening
  int32_t HighlightRow = 0;   // the row InsertResult last filled
  std::unique_ptr<tk::Bitmap> ListBackground;

 private:
  ProfileSource profile_;
  ResultSource finalResult_;
  std::string nick_;  // the player's nickname, as the entry holds it

  // Per opening: a Space key-down of this opening has deleted the player's
  // rows and saved, so its release may close without a reload.
  bool deletedThisOpening_ = false;
  // Per opening: Space went down in this opening. Auto-repeats of a Space
  // pressed on the board before the list opened delete nothing.
  bool spacePressedHere_ = false;
  // The labels hold rows the file does not (a shown insertion, or a deletion
  // whose save failed); a reload brings back the file's rows.
  bool rowsUnsaved_ = false;
};
