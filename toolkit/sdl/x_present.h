// XPresentPresenter: every frame through the X Present extension, shown at
// the display's next vertical blank, with the display's own time of it.
//
// The window is SDL's; the presenter speaks to the same X server over a
// connection of its own, so SDL's event loop never sees the Present events
// and the program reads them when it asks (frameShown). A frame is copied
// into one of two pixmaps of the window's depth and handed to PresentPixmap
// whole, for the next MSC; the pixmap is written again only once the server
// has reported it idle, so a frame the display is showing is never drawn
// into. With two pixmaps at most two frames are on their way: a third waits
// for the older one's vertical blank, which paces a fade to the display.
//
// The completion's UST (CLOCK_MONOTONIC, microseconds) is mapped onto SDL's
// counter (clock_map.h). How it counts for the onset:
//   flip - the completion mode is Flip, or Copy onto a screen no compositor
//          manages (the copy happens at the blank, onto the screen itself);
//   copy - a compositor owns the screen's _NET_WM_CM_Sn selection: the copy
//          went into the window's pixmap, and the compositor shows it later.
// The window asks compositors to leave it unredirected
// (_NET_WM_BYPASS_COMPOSITOR = 1).
#pragma once

#include <SDL.h>

#include <memory>
#include "toolkit/result/result.h"
#include "toolkit/sdl/sdl_present.h"

namespace tk {

// The Present presenter for SDL's shown window; the error says why not (in
// German, for the machine check's line) where the server has no Present
// extension or the window's visual is not one the presenter writes (true
// colour of 24 or 30 bits, see present_format.h).
Result<std::unique_ptr<Presenter>> MakeXPresentPresenter(SDL_Window* window, int width, int height);

}  // namespace tk
