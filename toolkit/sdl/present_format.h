// Which of a window's visuals the Present presenter writes itself, and in
// what pixel layout: true colour of 24 bits (8 a channel) or 30 bits (10 a
// channel), each pixel one 32-bit word of the server's byte order. Anything
// else keeps the way that writes to the window directly, and the reason
// why is the machine check's line (German).
#pragma once

#include <cstdint>

#include "toolkit/result/result.h"
#include "toolkit/sdl/sdl_surface.h"

namespace tk {

// The window's visual as the X server describes it.
struct WindowVisual {
  // TrueColor, or DirectColor: SDL gives such a window a colormap of straight
  // ramps, so its pixels read as true colour.
  bool trueColour = false;
  int depth = 0;
  int bitsPerPixel = 0;  // of the server's pixmap format for that depth; 0 where it has none
  uint32_t red = 0, green = 0, blue = 0;
  bool msbFirst = false;  // the server's image byte order
};

Result<PixelLayout> PresentLayoutFor(const WindowVisual& visual);

}  // namespace tk
