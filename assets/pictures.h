// The pictures the program carries, as bitmaps.
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/icon_file.h"

namespace assets {

// Decodes the embedded picture of that file name ("board.bmp", ...). Throws
// tk::Error when the program carries no such picture or its file is damaged.
tk::Bitmap LoadPicture(std::string_view fileName);

// The program's icon (ampelwache.ico) in each of its sizes, smallest first.
std::vector<tk::IconImage> ProgramIcon();

}  // namespace assets
