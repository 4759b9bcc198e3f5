// Copies the program's frame (24-bit blue-green-red rows, top first) into an
// SDL surface of whatever pixel format the window has.
#pragma once

#include <SDL.h>

#include "toolkit/bitmap.h"
#include "toolkit/types.h"

namespace tk {

// Copies area of frame to the same place on surface, clipped to both; returns
// the area copied (empty when none).
Rect CopyToSurface(const Bitmap& frame, Rect area, SDL_Surface* surface);

}  // namespace tk
