// tk::Form: a top-level window of the program.
//
// The derived form's handlers are the virtual on...() slots; the program's
// forms implement them by calling their own FormCreate, FormShow, ... A form
// paints its background with its brush (tiled brush bitmap or colour), then
// onPaint, then its controls in creation order. Forms are borderless; their
// client area is their whole area.
#pragma once

#include <string>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/types.h"

namespace tk {

class Application;
class Control;

class Form {
 public:
  explicit Form(Application& app);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  Application& application() const { return *app_; }

  // Handlers; called by the toolkit.
  virtual void onCreate() {}
  virtual void onShow() {}
  virtual void onPaint() {}
  virtual void onKeyDown(uint16_t& /*key*/) {}
  virtual void onKeyUp(uint16_t& /*key*/) {}
  virtual void onDestroy() {}

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  Rect BoundsRect() const { return bounds_; }
  void setBounds(int left, int top, int width, int height);
  void setLeft(int v) { setBounds(v, Top(), Width(), Height()); }
  void setTop(int v) { setBounds(Left(), v, Width(), Height()); }
  void setWidth(int v) { setBounds(Left(), Top(), v, Height()); }
  void setHeight(int v) { setBounds(Left(), Top(), Width(), v); }
  void setClientSize(int w, int h) { setBounds(Left(), Top(), w, h); }

  std::string Caption;
  bool KeyPreview = false;
  bool DoubleBuffered = false;  // painting always goes through the frame buffer
  bool CursorHidden = false;
  Brush brush;  // the background: its Pattern tiled from the form's corner, or its Color

  bool Visible() const { return visible_; }
  void Show();
  void Hide();
  // Closes the form: a modal form ends its modal loop; the main form ends the
  // application; any other form hides.
  void Close();
  // Shows the form and runs a nested message loop until it is closed.
  int ShowModal();
  bool modal() const { return modal_; }

  // The form's canvas, valid during onPaint.
  Canvas& canvas() { return canvas_; }

  void Invalidate();                  // the whole form
  void Invalidate(const Rect& local); // an area in form coordinates

  // Paints the part of the form that lies in clip (screen coordinates) into
  // frame, a screen-sized picture, or a band of one whose top-left pixel lies
  // at `at` on the screen.
  void paintTo(Bitmap& frame, const Rect& clip, Point at = {});

  // Used by tk::Control.
  void addControl(Control* c);
  void removeControl(Control* c);
  const std::vector<Control*>& controls() const { return controls_; }

 private:
  Application* app_;
  Rect bounds_{};
  bool visible_ = false;
  bool modal_ = false;
  int modalResult_ = 0;
  Canvas canvas_;
  Canvas controlCanvas_;
  std::vector<Control*> controls_;
};

}  // namespace tk
