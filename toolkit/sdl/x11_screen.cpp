#include "toolkit/sdl/x11_screen.h"

#include <X11/Xlib.h>

namespace tk {

int X11ScreenDepth() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  int depth = DefaultDepth(display, DefaultScreen(display));
  XCloseDisplay(display);
  return depth;
}

}  // namespace tk
