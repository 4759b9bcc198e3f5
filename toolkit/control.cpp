/*
 * Keeps each control registered with its form and turns changes of state into invalidated areas
 * there. Setters store a value and invalidate; painting happens later, when the form calls paint
 * with a canvas set to the control's corner and clip. Size changes from pictures, captions and
 * fonts all go through setBounds. The form must outlive its controls, since their destructors
 * still call it.
 */
#include "toolkit/control.h"

#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/form.h"

namespace tk {

// ---------------------------------------------------------------------------
// Control

Control::Control(Form& parent) : parent_(&parent) { parent.addControl(this); }

Control::~Control() {
  if (visible_) Invalidate();
  parent_->removeControl(this);
}

void Control::setBounds(int left, int top, int width, int height) {
  Rect next = Bounds(left, top, width, height);
  if (next == bounds_) return;
  // Marks the old area, so what lay beneath is repainted; the second call marks the new one.
  if (visible_) Invalidate();
  bounds_ = next;
  if (visible_) Invalidate();
  boundsChanged();
}

void Control::setVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  parent_->Invalidate(bounds_);
}

void Control::Invalidate() {
  if (parent_->Visible()) parent_->Invalidate(bounds_);
}

void Control::Repaint() {
  if (!parent_->Visible() || !visible_) return;
  // Form to screen coordinates: a control at (10, 20) on a form at (100, 50) starts at (110, 70).
  parent_->application().repaintScreen(bounds_.offset(parent_->Left(), parent_->Top()));
}

// ---------------------------------------------------------------------------
// Image

Image::Image(Form& parent) : Control(parent) {
  picture_.onChange = [this] { pictureChanged(); };
}

void Image::setTransparent(bool on) {
  transparent_ = on;
  if (!picture_.empty()) picture_.bitmap().setTransparent(on);
  Invalidate();
}

void Image::setAutoSize(bool on) {
  autoSize_ = on;
  if (on && !picture_.empty()) setBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void Image::pictureChanged() {
  // A picture loaded later keeps the control's transparency setting.
  if (!picture_.empty() && picture_.kind() == GraphicKind::Bitmap) picture_.bitmap().setTransparent(transparent_);
  if (autoSize_ && !picture_.empty()) setBounds(Left(), Top(), picture_.Width(), picture_.Height());
  // Needed even after setBounds, which returns early when the new picture has the old size.
  Invalidate();
}

void Image::paint(Canvas& canvas) {
  if (picture_.empty()) return;
  canvas.Draw(0, 0, picture_.graphic());
}

// ---------------------------------------------------------------------------
// Label

Label::Label(Form& parent) : Control(parent) {}

void Label::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  adjustSize();
  Invalidate();
}

void Label::setFont(const Font& font) {
  font_ = font;
  adjustSize();
  Invalidate();
}

void Label::setAlignment(Alignment a) {
  alignment_ = a;
  Invalidate();
}

void Label::setLayout(Layout l) {
  layout_ = l;
  Invalidate();
}

void Label::setTransparent(bool on) {
  transparent_ = on;
  Invalidate();
}

void Label::setAutoSize(bool on) {
  autoSize_ = on;
  adjustSize();
}

void Label::adjustSize() {
  if (!autoSize_) return;
  Point extent{0, 0};
  // An empty caption is measured as a space, so the label keeps a line's height while its width
  // becomes 0.
  if (TextRenderer* r = Canvas::textRenderer()) extent = r->textExtent(font_, caption_.empty() ? " " : caption_);
  if (caption_.empty()) extent.x = 0;
  setBounds(Left(), Top(), extent.x, extent.y);
}

void Label::paint(Canvas& canvas) {
  Rect box{0, 0, Width(), Height()};
  if (!transparent_) {
    // The form paints all its controls with one canvas, so brush and font are put back afterwards.
    Brush saved = canvas.brush;
    canvas.brush.Color = color_;
    canvas.brush.Pattern = nullptr;
    canvas.FillRect(box);
    canvas.brush = saved;
  }
  Font saved = canvas.font;
  canvas.font = font_;
  canvas.TextRect(box, caption_, alignment_, layout_);
  canvas.font = saved;
}

}  // namespace tk
