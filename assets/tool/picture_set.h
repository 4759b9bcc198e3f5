// The pictures as drawn, by file name, before they are written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/bitmap.h"

namespace draw {

struct Picture {
  std::string file;
  tk::Bitmap bitmap;
  std::vector<uint32_t> palette;  // empty: written with 24 bits per pixel
};

struct PictureSet {
  std::vector<Picture> pictures;
  const tk::Bitmap& operator[](const std::string& file) const {
    for (const Picture& p : pictures)
      if (p.file == file) return p.bitmap;
    throw std::runtime_error("no picture " + file);
  }
};

}  // namespace draw
