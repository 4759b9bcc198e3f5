// What the X server is asked or told directly, where SDL does not do it as
// the program needs:
//   X11ScreenDepth   - SDL 2.26 names no pixel format for a 30-bit visual (10
//                      bits a channel), so it reports that screen's depth as 0
//   AskFullScreen    - SDL's own full-screen mode waits up to 100 ms for a
//                      window manager to answer, and there may be none
#pragma once

#include <SDL.h>

namespace tk {

// The depth in bits of the default screen of the display DISPLAY names; 0
// when it cannot be opened.
int X11ScreenDepth();

// Puts _NET_WM_STATE_FULLSCREEN (and _ABOVE) into the state of a window not
// yet shown, as window managers read it when they take the window on: they lay
// it over their panels. Without a manager it changes nothing. False when the
// window is no X window.
bool AskFullScreen(SDL_Window* window);

}  // namespace tk
