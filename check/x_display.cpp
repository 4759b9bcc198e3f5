/*
 * Sends Ctrl keys through XTest and compares single pixels of the root window with the screen's
 * white or black. open() looks up the keycodes, the colour mask, both colours and the size once;
 * sendKey and pixelIs then work from these stored values.
 */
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

tk::Result<std::unique_ptr<XDisplay>> XDisplay::open() {
  std::string shown = name();
  if (shown.empty())
    return tk::Error("DISPLAY ist nicht gesetzt: auf dem X-Bildschirm starten, auf dem der Test laufen soll");
  // With nullptr Xlib reads DISPLAY itself, the same variable name() put into the messages.
  Display* d = XOpenDisplay(nullptr);
  if (!d)
    return tk::Error("der X-Bildschirm \"" + shown + "\" lässt sich nicht öffnen (dort antwortet kein X-Server)");
  struct Opened : XDisplay {};
  std::unique_ptr<XDisplay> x = std::make_unique<Opened>();
  // Owned before the first check, so that each error return below closes the connection. display_
  // is the same pointer without ownership.
  x->owner_.reset(d);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor))
    return tk::Error("der X-Server auf \"" + shown +
                     "\" hat keine XTest-Erweiterung, also kann keine Taste zum Messen gesendet werden");
  x->keycodes_[0] = XKeysymToKeycode(d, XK_Control_L);
  x->keycodes_[1] = XKeysymToKeycode(d, XK_Control_R);
  // XKeysymToKeycode gives 0 for a keysym that no key carries.
  if (x->keycodes_[0] == 0 || x->keycodes_[1] == 0)
    return tk::Error("die Tastaturbelegung von \"" + shown + "\" hat keine linke und rechte Strg-Taste");
  int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  // On a true-colour screen only the colour bits count (a 32-bit root may
  // carry anything in the rest); otherwise the whole pixel value.
  x->rgbMask_ = visual->red_mask | visual->green_mask | visual->blue_mask;
  // A mask of 0 would make every pixel equal to both white and black.
  if (x->rgbMask_ == 0) x->rgbMask_ = ~0ul;
  // Masked like the pixels read later: with a mask of 0xFFFFFF, a black read as 0xFF000000 still
  // equals 0.
  x->white_ = WhitePixel(d, screen) & x->rgbMask_;
  x->black_ = BlackPixel(d, screen) & x->rgbMask_;
  x->width_ = DisplayWidth(d, screen);
  x->height_ = DisplayHeight(d, screen);
  x->display_ = d;
  return x;
}

XDisplay::~XDisplay() = default;

void XDisplay::sendKey(Key key, bool down) {
  Display* d = AsDisplay(display_);
  XTestFakeKeyEvent(d, keycodes_[key == Key::LeftCtrl ? 0 : 1], down ? True : False, CurrentTime);
  // Xlib buffers requests; without the flush the key could wait here until a later call.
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
  // The pixel is already copied out; the image is ours to free.
  XDestroyImage(image);
  return pixel == (white ? white_ : black_);
}

}  // namespace check
