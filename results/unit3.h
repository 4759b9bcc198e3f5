// The best-list form TForm3: ten rows (date, nickname, average), ranked, shown
// modally over the board, kept in the profile file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

class TForm3 : public tk::Form {
 public:
  explicit TForm3(tk::Application& app);
  ~TForm3() override;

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
  void FreeListLabels();
  void ShowRaisedButton();
  void SetFrontColor(int row, tk::TColor color);

  std::array<std::array<std::unique_ptr<tk::Label>, 2>, 10> shadowCells_;
  std::array<std::array<std::unique_ptr<tk::Label>, 2>, 10> listCells_;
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

extern TForm3* Form3;

// --- unit-level state of the best list ---
extern std::array<std::array<tk::Label*, 2>, 10> ListLabels;    // front labels, [row][column]
extern std::array<std::array<tk::Label*, 2>, 10> ShadowLabels;  // their shadows
extern int32_t DeleteBarCut;  // 66: no row of the player, the delete bar is cut off; 0: shown
extern bool EntryDeleted;     // the player deleted their rows in this opening
extern int32_t HighlightRow;  // the row InsertResult last filled
extern const tk::TColor ListColor;  // 0x44FF44
extern std::unique_ptr<tk::Bitmap> ListBackground;
