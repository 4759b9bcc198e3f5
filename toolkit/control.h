// Controls of a form: the windowless control base (tk::Control, the graphic
// control the cross-fade builds on), picture controls (tk::Image) and text
// labels (tk::Label).
//
// A control lives on one form, which paints its controls in creation order, so
// a later control paints over an earlier one. Its bounds are in its form's
// coordinates. Invalidate() marks its area for the next paint (when the queue
// runs dry); Repaint() paints and presents it at once.
#pragma once

#include <string>

#include "toolkit/canvas.h"
#include "toolkit/picture.h"
#include "toolkit/types.h"

namespace tk {

class Form;

class Control {
 public:
  explicit Control(Form& parent);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  Form& parent() const { return *parent_; }

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  Rect BoundsRect() const { return bounds_; }
  void setLeft(int v) { setBounds(v, Top(), Width(), Height()); }
  void setTop(int v) { setBounds(Left(), v, Width(), Height()); }
  void setWidth(int v) { setBounds(Left(), Top(), v, Height()); }
  void setHeight(int v) { setBounds(Left(), Top(), Width(), v); }
  // Every actual change of position or size calls boundsChanged() once.
  void setBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void setVisible(bool on);
  void Show() { setVisible(true); }
  void Hide() { setVisible(false); }

  void Invalidate();
  void Repaint();

  // Paints the control; the canvas's (0, 0) is the control's top-left corner
  // and its clip keeps the painting inside the control.
  virtual void paint(Canvas& canvas) = 0;

 protected:
  // The notice of a change of bounds (the platform's window-position-changed).
  virtual void boundsChanged() {}

 private:
  Form* parent_;
  Rect bounds_{};
  bool visible_ = true;
};

// The base of windowless controls that paint themselves.
using GraphicControl = Control;

class Image : public Control {
 public:
  explicit Image(Form& parent);

  Picture& picture() { return picture_; }
  const Picture& picture() const { return picture_; }
  // Draws the picture without its key colour (the bottom-left pixel's colour).
  void setTransparent(bool on);
  bool Transparent() const { return transparent_; }
  // Sizes the control to its picture whenever the picture changes.
  void setAutoSize(bool on);

  void paint(Canvas& canvas) override;

 private:
  void pictureChanged();
  Picture picture_;
  bool transparent_ = false;
  bool autoSize_ = false;
};

class Label : public Control {
 public:
  explicit Label(Form& parent);

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string caption);  // Windows-1252
  Font& font() { return font_; }
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  void setAlignment(Alignment a);
  void setLayout(Layout l);
  void setTransparent(bool on);
  // Sizes the label to its text whenever caption or font change.
  void setAutoSize(bool on);
  void setColor(TColor background) { color_ = background; Invalidate(); }

  void paint(Canvas& canvas) override;

 private:
  void adjustSize();
  std::string caption_;
  Font font_;
  Alignment alignment_ = Alignment::Left;
  Layout layout_ = Layout::Top;
  bool transparent_ = false;
  bool autoSize_ = true;
  TColor color_ = clBtnFace;
};

}  // namespace tk
