// The pictures of text: a line set in the serif face over a black key,
// with a palette of at most 256 colours.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/tool/scene.h"
#include "assets/tool/type_face.h"
#include "toolkit/bitmap.h"

namespace draw {

struct IndexedPicture {
  tk::Bitmap bitmap;               // every pixel a palette colour
  std::vector<uint32_t> palette;   // entry 0 is the black key
};

IndexedPicture DrawTextPicture(const TextPicture& spec, const Fonts& fonts);

}  // namespace draw
