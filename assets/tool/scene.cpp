/*
 * Computes the scene values that follow from the header's constants. The board's centred place on
 * the reference screen picks the gradient row behind a board pixel, and the text table takes its
 * background colours from the same screen gradient or the list's.
 */
#include "assets/tool/scene.h"

namespace draw {

double VanishingY() {
  // Left edge x = backLeft + (frontLeft - backLeft) * (y - top) / (bottom - top); the
  // right one likewise; solve for the y where both meet.
  const double h = kTable.bottom - kTable.top;
  // The table is 699 wide in front and 526 at the back, so it narrows by 173 over 383 rows; the
  // edges meet near y = -1162, far above the board.
  const double narrowing = (kTable.frontRight - kTable.frontLeft) - (kTable.backRight - kTable.backLeft);
  return kTable.top - (kTable.backRight - kTable.backLeft) * h / narrowing;
}

int ReferenceBoardLeft() { return (kReferenceScreenWidth - kBoardWidth) / 2; }
int ReferenceBoardTop() { return (kReferenceScreenHeight - kBoardHeight) / 2; }

Rgb ScreenBehindBoard(int boardY) {
  return GradientRow(kScreenTop, kScreenBottom, ReferenceBoardTop() + boardY, kReferenceScreenHeight);
}

// One background colour serves a whole picture, taken at its middle row: nik.bmp is 31 high, so it
// uses screen row 191 + 55 + 15 = 261.
const std::array<TextPicture, 4>& TextPictures() {
  auto screenRow = [](int y) { return GradientRow(kScreenTop, kScreenBottom, y, kReferenceScreenHeight); };
  auto listRow = [](int y) { return GradientRow(kListTop, kListBottom, y, kListHeight); };
  const int top = ReferenceBoardTop();
  static const std::array<TextPicture, 4> pictures{{
      {"nik.bmp", "Nickname & Kennung:", 300, 31, kEntryText, Byte(96, 6, 14), {1, -1}, screenRow(top + 55 + 15)},
      {"zeich.bmp", "( je 5 Zeichen )", 146, 23, kEntryText, Byte(96, 6, 14), {1, -1}, screenRow(top + 315 + 11)},
      {"exis.bmp", "Nickname existiert bereits mit anderer Kennung", 516, 25, Byte(255, 226, 40),
       Byte(70, 44, 0), {1, -1}, screenRow(100 + 12)},
      {"bestenliste.bmp", "Bestenliste", 141, 25, Byte(68, 255, 68), Byte(64, 21, 21), {2, -2}, listRow(15 + 12)},
  }};
  return pictures;
}

}  // namespace draw
