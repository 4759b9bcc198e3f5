// The pictures the program carries, as bitmaps.
#pragma once

#include <string_view>

#include "toolkit/bitmap.h"

namespace assets {

// Decodes the embedded picture of that file name ("board.bmp", ...). Throws
// tk::Error when the program carries no such picture or its file is damaged.
tk::Bitmap LoadPicture(std::string_view fileName);

}  // namespace assets
