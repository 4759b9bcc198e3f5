// The best-list form TForm3: its controls, its layout, its look and its keys,
// and the rows of its BestList shown in the list labels (every shadow label
// repeats its front label's caption).
#include "results/best_list_form.h"

#include <array>

#include "assets/picture_control.h"
#include "graphics/painting.h"
#include "toolkit/centred_label.h"
#include "toolkit/system.h"

namespace {

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

constexpr int kClientWidth = 305;
constexpr tk::TColor kShadowColor = 0x151540;
constexpr tk::TColor kBevelLight = 0xDEDEFF;
constexpr tk::TColor kBevelDark = 0x505070;
constexpr int kBevelLines = 4;
constexpr int kRowPitch = 27;
constexpr int kColumnPitch = 205;
// Size 14 at the 96 dpi the layout was made for is 19 pixels of character height.
constexpr int kListFontHeight = -19;

using tk::BoldFont;

std::unique_ptr<tk::Image> PictureControl(tk::Form& form, tk::Rect design, const char* file, bool transparent) {
  return assets::PictureControl(form, file, transparent, design);
}

// One of the button's caption labels.
std::unique_ptr<tk::Label> CaptionLabel(tk::Form& form, tk::Rect design, bool autoSize, const char* caption,
                                        tk::TColor color) {
  return tk::CentredLabel(form, design, autoSize, BoldFont("Times New Roman", -15, color), caption);
}

}  // namespace

TForm3::TForm3(tk::Application& app, ProfileSource profile, ResultSource finalResult)
    : Form(app), profile_(std::move(profile)), finalResult_(std::move(finalResult)) {
  Caption = "Ampelwache";
  KeyPreview = true;
  setClientSize(kClientWidth, ListClientHeight);

  // As designed, in creation order (a later control paints over an earlier
  // one); FormCreate replaces the positions it computes.
  Image1 = PictureControl(*this, tk::Bounds(51, 15, 141, 25), "bestenliste.bmp", true);
  untent = PictureControl(*this, tk::Bounds(83, 361, 133, 36), "untent.bmp", false);
  obent = PictureControl(*this, tk::Bounds(103, 348, 133, 36), "obent.bmp", false);
  const char* deleteCaption = "WWWWW l\xF6schen";
  Label1 = CaptionLabel(*this, tk::Bounds(96, 300, 126, 22), false, deleteCaption, tk::clBlack);
  Label2 = CaptionLabel(*this, tk::Bounds(95, 300, 126, 22), false, deleteCaption, tk::clLime);
  Label3 = CaptionLabel(*this, tk::Bounds(105, 319, 89, 17), true, "mit Leertaste", tk::clBlack);
  Label4 = CaptionLabel(*this, tk::Bounds(104, 319, 89, 17), true, "mit Leertaste", tk::clLime);
}

void TForm3::FormCreate() {
  DoubleBuffered = true;

  // The raised face covers the pressed one exactly.
  untent->setLeft((ClientWidth() - obent->Width()) / 2);
  obent->setBounds(untent->Left(), untent->Top(), untent->Width(), untent->Height());

  // The gradient is computed once; painting only tiles it.
  ListBackground = std::make_unique<tk::Bitmap>(Width(), Height());
  const std::array<tk::TColor, 2> stops{0xA0A0C0, 0x202050};
  FillGradient(ListBackground->canvas(), tk::Rect{0, 0, Width(), Height()}, false, stops);
  brush.Pattern = ListBackground.get();

  Image1->setLeft((Width() - Image1->Width()) / 2);

  CreateListLabels();
  PlaceDeleteCaption(0);
  LoadList();
}

// Cell by cell, row by row, column 0 first, and the shadow before its front
// label, so every front label paints over its shadow.
void TForm3::CreateListLabels() {
  for (int i = 0; i < ListRows; ++i) {
    for (int j = 0; j < ListColumns; ++j) {
      auto& shadow = ShadowLabels[i][j] = std::make_unique<tk::Label>(*this);
      shadow->setTransparent(true);
      shadow->setFont(BoldFont("Times New Roman", kListFontHeight, kShadowColor));
      shadow->setBounds(40 + kColumnPitch * j, 62 + kRowPitch * i, shadow->Width(), shadow->Height());

      auto& front = ListLabels[i][j] = std::make_unique<tk::Label>(*this);
      front->setTransparent(true);
      front->setFont(BoldFont("Times New Roman", kListFontHeight, ListColor));
      front->setBounds(38 + kColumnPitch * j, 64 + kRowPitch * i, front->Width(), front->Height());
    }
  }
}

void TForm3::FreeResources() {
  // The brush no longer tiles the background it is about to lose.
  brush.Pattern = nullptr;
  ListBackground.reset();
  // Cell by cell: the front label, then its shadow.
  for (int i = 0; i < ListRows; ++i) {
    for (int j = 0; j < ListColumns; ++j) {
      ListLabels[i][j].reset();
      ShadowLabels[i][j].reset();
    }
  }
}

void TForm3::PlaceDeleteCaption(int Offset) {
  const int l = obent->Left();
  const int t = obent->Top();
  Label1->setLeft(l + 4 + Offset);
  Label1->setTop(t + 1 + Offset);
  Label2->setTop(Label1->Top() + 1);
  Label2->setLeft(Label1->Left() - 1);
  Label3->setTop(t + 15 + Offset);
  Label3->setLeft(l + 23 + Offset);
  Label4->setTop(Label3->Top() + 1);
  Label4->setLeft(Label3->Left() - 1);
}

void TForm3::ShowRaisedButton() {
  PlaceDeleteCaption(0);
  obent->Show();
}

void TForm3::ReleaseDeleteButton() {
  ShowRaisedButton();
  obent->Repaint();
  tk::Sleep(500);
  Close();
}

void TForm3::FormShow() {
  tk::ScreenInfo screen = tk::Screen();
  setLeft((screen.width - Width()) / 2);
  setTop((screen.height - Height()) / 2);
  deletedThisOpening_ = false;
  spacePressedHere_ = false;
}

void TForm3::FormPaint() {
  DrawBevel(canvas(), kBevelLight, kBevelDark, ClientHeight(), ClientWidth(), kBevelLines);
}

void TForm3::FormKeyDown(uint16_t& Key) {
  if (Key != tk::VK_SPACE || DeleteBarCut != 0) return;
  // Only a press made in this opening, and its repeats, delete: a Space
  // pressed on the board repeats into the list but was not meant for it. The
  // press is told by its message, not by the key state, so a quick press
  // queued right behind B's release still counts.
  if (!application().keyRepeated()) spacePressedHere_ = true;
  if (!spacePressedHere_) return;
  DeleteOwnRows();
  deletedThisOpening_ = true;  // only once the save has gone through
}

void TForm3::FormKeyUp(uint16_t& Key) {
  if (Key == tk::VK_SPACE && DeleteBarCut == 0 && deletedThisOpening_) {
    ReleaseDeleteButton();
    return;
  }
  // Every other release, and a Space release with no finished deletion in
  // this opening: back to the file's rows, so a shown result is never kept
  // (and never entered twice).
  LoadList();
  if (HighlightRow >= 0 && HighlightRow < ListRows) SetFrontColor(HighlightRow, ListColor);
  if (!obent->Visible()) ShowRaisedButton();  // a deletion whose save failed
  Close();
}

void TForm3::FormDestroy() {
  // Whatever the save below does, the form's resources go with it.
  struct Release {
    TForm3& form;
    ~Release() { form.FreeResources(); }
  } release{*this};
  if (EntryDeleted) return;
  // No run: the window never opened and the start-up ended before any, so
  // there is no result to enter and nothing to save.
  std::optional<PlayerResult> result = finalResult_ ? finalResult_() : std::nullopt;
  if (!result) return;
  // The shown list may still hold an insertion of this run (the program was
  // ended while the list was open): the final average replaces it.
  if (rowsUnsaved_) LoadList();
  InsertResult(result->Nickname, result->Average);
  SaveList();
}

void TForm3::PlayerEntered(const std::string& Nickname) {
  nick_ = Nickname;
  Label1->setCaption(Trimmed(BlanksFromDots(Nickname)) + " l\xF6schen");
  Label2->setCaption(Label1->Caption());
}

bool TForm3::ShowBestList(const std::string& Nickname, uint32_t Average) {
  nick_ = Nickname;
  EntryDeleted = false;
  DeleteBarCut = DeleteBarHeight;
  InsertResult(Nickname, Average);
  if (list.HasRowOf(BlanksFromDots(Nickname))) DeleteBarCut = 0;
  setHeight(ListClientHeight - DeleteBarCut);
  ShowModal();
  return EntryDeleted;
}

// --- the rows ---

tk::IniFile& TForm3::Profile() {
  tk::IniFile* ini = profile_ ? profile_() : nullptr;
  if (!ini) throw tk::Error("Ampelwache.ini ist nicht ge\xF6" "ffnet");
  return *ini;
}

void TForm3::ShowRows() {
  for (int row = 0; row < ListRows; ++row) {
    ListLabels[row][0]->setCaption(list.Rows[row].Name);
    ListLabels[row][1]->setCaption(list.Rows[row].Time);
    ShadowLabels[row][0]->setCaption(list.Rows[row].Name);
    ShadowLabels[row][1]->setCaption(list.Rows[row].Time);
  }
}

void TForm3::SetFrontColor(int row, tk::TColor color) {
  for (const auto& label : ListLabels[row]) {
    tk::Font font = label->font();
    font.Color = color;
    label->setFont(font);
  }
}

void TForm3::InsertResult(std::string Name, uint32_t Value) {
  int row = list.InsertResult(BlanksFromDots(std::move(Name)), Value, tk::formatDateToday("dd.mm.yyyy  "));
  if (row < 0) return;
  HighlightRow = row;
  // The colours stay with the labels: only the captions move.
  SetFrontColor(row, tk::clYellow);
  ShowRows();
  rowsUnsaved_ = true;
}

void TForm3::DeleteOwnRows() {
  const std::string nick = BlanksFromDots(nick_);
  obent->Hide();  // the pressed face beneath shows through
  PlaceDeleteCaption(1);
  int first = list.DeleteRowsOf(nick);
  // Every row from the first removed one down was moved or refilled.
  for (int row = first; row < ListRows; ++row) SetFrontColor(row, ListColor);
  if (first < ListRows) {
    ShowRows();
    rowsUnsaved_ = true;
  }
  SaveList();
  EntryDeleted = true;
}

void TForm3::LoadList() {
  list = BestList::Load(Profile());
  ShowRows();
  rowsUnsaved_ = false;
}

void TForm3::SaveList() {
  list.Save(Profile());
  rowsUnsaved_ = false;
}
