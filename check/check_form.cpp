#include "check/check_form.h"

namespace check {

namespace {
constexpr int kPatchSize = 120;  // about a lamp of the board
constexpr tk::TColor kBackground = 0x303030;
// Windows-1252, as every text the toolkit draws.
constexpr const char* kNotice = "Ampelwache pr\xFC" "ft diesen Rechner - bitte keine Taste dr\xFC" "cken";
}  // namespace

CheckForm::CheckForm(tk::Application& app) : tk::Form(app) {
  brush.Color = kBackground;
  CursorHidden = true;
  tk::ScreenInfo screen = app.backend().screen();
  setBounds(0, 0, screen.width, screen.height);
  int x = (screen.width - kPatchSize) / 2, y = (screen.height - kPatchSize) / 2;
  patch_ = tk::Bounds(x, y, kPatchSize, kPatchSize);
  text_ = tk::Bounds(0, y - 60, screen.width, 30);
}

void CheckForm::onPaint() {
  tk::Canvas& c = canvas();
  c.brush.Color = white_ ? tk::clWhite : tk::clBlack;
  c.FillRect(patch_);
  // Only when uncovered: a patch flip repaints the patch alone, and text
  // would lengthen the path being measured.
  if (!c.clip().intersect(text_.offset(Left(), Top())).empty()) {
    c.font.Name = "Arial";
    c.font.Height = -20;
    c.font.Color = tk::clWhite;
    c.TextRect(text_, kNotice, tk::Alignment::Center, tk::Layout::Center);
  }
}

void CheckForm::flipPatch() {
  white_ = !white_;
  Invalidate(patch_);
}

tk::Point CheckForm::probe() const {
  return {Left() + (patch_.Left + patch_.Right) / 2, Top() + (patch_.Top + patch_.Bottom) / 2};
}

}  // namespace check
