// Putting the frame on the screen, one of three ways, chosen by what the video
// driver reports about the display:
//
// - SurfacePresenter: the window surface with SDL's framebuffer acceleration
//   off. Where the display has no vertical sync (Xvfb reports no refresh
//   rate), an update reaches the X server in a fraction of a millisecond.
// - VsyncPresenter: a renderer that waits for the vertical blank, where the
//   display reports a refresh rate and the driver grants vsync. Each present
//   is then one frame (a fade a person can see, without tearing), and it
//   returns after the flip, so a stamp taken after it follows the picture.
// - XImagePresenter: where SDL can make no window surface because it knows no
//   format for the screen's visual (30 bits, 10 a channel), the frame goes to
//   the X window as an image in that visual's own format.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "toolkit/bitmap.h"
#include "toolkit/types.h"

namespace tk {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Puts area of frame (screen-sized) on the screen; returns once shown.
  virtual void present(const Bitmap& frame, Rect area) = 0;
  // Shows the last picture again (the window was uncovered).
  virtual void refresh() = 0;
  virtual const char* name() const = 0;
};

// Which way to present: as the display reports, or one way for certain
// (harnesses that try both).
enum class PresentPath { Automatic, WindowSurface, VsyncRenderer };

// The presenter for a shown window of the given size; nothing (and error set)
// when neither way works. refreshRate is what the driver reports (0: none).
std::unique_ptr<Presenter> MakePresenter(SDL_Window* window, int width, int height, int refreshRate,
                                         PresentPath path, std::string& error);

}  // namespace tk
