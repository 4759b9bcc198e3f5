// Copies the program's frame (24-bit blue-green-red rows, top first) into an
// SDL surface, or any pixel buffer described by channel masks, of whatever
// pixel format the window has.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "toolkit/bitmap.h"
#include "toolkit/types.h"

namespace tk {

// A true-colour pixel format told by its channel masks, as an SDL format or an
// X visual gives it. A channel may be narrower than 8 bits (5-6-5) or wider
// (10 bits a channel on a 30-bit screen); alpha bits are set (opaque).
struct PixelLayout {
  int bytesPerPixel = 4;  // 2, 3 or 4
  uint32_t red = 0, green = 0, blue = 0, alpha = 0;
  bool msbFirst = false;  // the pixel's bytes stored most significant first
};

// Copies area of frame to the same place in a buffer of width x height pixels
// (rows pitch bytes apart), clipped to both; returns the area copied.
Rect CopyToPixels(const Bitmap& frame, Rect area, uint8_t* pixels, int pitch, int width, int height,
                  const PixelLayout& layout);

// Copies area of frame to the same place on surface, clipped to both; returns
// the area copied (empty when none).
Rect CopyToSurface(const Bitmap& frame, Rect area, SDL_Surface* surface);

}  // namespace tk
