// Composed previews: the pictures as the program shows them, as PNG files,
// for judging the look. Not part of the program's pictures.
#pragma once

#include <string>

#include "assets/tool/picture_set.h"
#include "assets/tool/type_face.h"

namespace draw {

// Writes title.png, board_ready.png, board_lamps.png, list.png and
// lamps_zoom.png into dir; returns their paths, one a line.
std::string WritePreviews(const std::string& dir, const PictureSet& set, const Fonts& fonts);

}  // namespace draw
