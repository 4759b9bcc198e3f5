/*
 * Talks to Xlib directly: one function reads the default screen's depth over a short-lived
 * connection of its own, the other merges two atoms into a window's _NET_WM_STATE over SDL's
 * connection.
 */
#include "toolkit/sdl/x11_screen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace tk {

int X11ScreenDepth() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  int depth = DefaultDepth(display, DefaultScreen(display));
  XCloseDisplay(display);
  return depth;
}

bool AskFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads the version first and fails if it is not filled in.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  Window xwindow = info.info.x11.window;
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  std::vector<Atom> states;
  // Keep what SDL has put there already.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, xwindow, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (type == XA_ATOM && format == 32) {
      // Xlib returns format-32 items as C longs, even where those are 64 bits wide, so they can be
      // read as Atom directly.
      const Atom* atoms = reinterpret_cast<const Atom*>(data);
      states.assign(atoms, atoms + count);
    }
    XFree(data);
  }
  for (const char* name : {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE"}) {
    Atom atom = XInternAtom(display, name, False);
    bool there = false;
    for (Atom a : states) there = there || a == atom;
    if (!there) states.push_back(atom);
  }
  // Replaces the whole list, so earlier states survive only through the copy read above.
  XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
  // Sends the request without waiting for an answer; the display belongs to SDL and stays open.
  XFlush(display);
  return true;
}

}  // namespace tk
