#include "check/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace check {

namespace {
Display* AsDisplay(void* d) { return static_cast<Display*>(d); }
}  // namespace

void XDisplay::Closer::operator()(void* d) const {
  if (d) XCloseDisplay(AsDisplay(d));
}

std::string XDisplay::name() {
  const char* n = std::getenv("DISPLAY");
  return n ? n : "";
}

XDisplay::XDisplay() {
  std::string shown = name();
  if (shown.empty()) {
    error_ = "DISPLAY ist nicht gesetzt: auf dem X-Bildschirm starten, auf dem der Test laufen soll";
    return;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    error_ = "der X-Bildschirm \"" + shown + "\" lässt sich nicht öffnen (dort antwortet kein X-Server)";
    return;
  }
  owner_.reset(d);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    error_ = "der X-Server auf \"" + shown + "\" hat keine XTest-Erweiterung, also kann keine Taste zum Messen gesendet werden";
    owner_.reset();
    return;
  }
  keycodes_[0] = XKeysymToKeycode(d, XK_Control_L);
  keycodes_[1] = XKeysymToKeycode(d, XK_Control_R);
  if (keycodes_[0] == 0 || keycodes_[1] == 0) {
    error_ = "die Tastaturbelegung von \"" + shown + "\" hat keine linke und rechte Strg-Taste";
    owner_.reset();
    return;
  }
  int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  // On a true-colour screen only the colour bits count (a 32-bit root may
  // carry anything in the rest); otherwise the whole pixel value.
  rgbMask_ = visual->red_mask | visual->green_mask | visual->blue_mask;
  if (rgbMask_ == 0) rgbMask_ = ~0ul;
  white_ = WhitePixel(d, screen) & rgbMask_;
  black_ = BlackPixel(d, screen) & rgbMask_;
  width_ = DisplayWidth(d, screen);
  height_ = DisplayHeight(d, screen);
  display_ = d;
}

XDisplay::~XDisplay() = default;

void XDisplay::sendKey(Key key, bool down) {
  Display* d = AsDisplay(display_);
  XTestFakeKeyEvent(d, keycodes_[key == Key::LeftCtrl ? 0 : 1], down ? True : False, CurrentTime);
  XFlush(d);
}

bool XDisplay::pixelIs(int x, int y, bool white) {
  Display* d = AsDisplay(display_);
  // Inside the screen, so the request cannot fail (an X error would end
  // the process through Xlib's default handler).
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  unsigned long pixel = XGetPixel(image, 0, 0) & rgbMask_;
  XDestroyImage(image);
  return pixel == (white ? white_ : black_);
}

}  // namespace check
