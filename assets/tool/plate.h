// The sign plate of the title and the best list's delete button faces.
#pragma once

#include "toolkit/bitmap.h"

namespace draw {

// Light grey metal with a lobe at each side and a window for the entry.
tk::Bitmap DrawSignPlate();

// The delete button, raised or pressed, on the list's gradient.
tk::Bitmap DrawButtonFace(bool pressed);

}  // namespace draw
