// Icons with their alpha, and the Windows icon file (.ico) that holds them:
// one 32-bit image a size, each with its AND mask, as Explorer, the window
// manager and the program's own window all read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tk {

// One size of an icon: 0xAARRGGBB a pixel, straight (not premultiplied)
// alpha, top row first.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
  uint32_t pixel(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// One image as an icon resource's bytes: a BITMAPINFOHEADER of twice the
// height, the 32-bit pixels bottom row first, then the 1-bit AND mask (set
// where the pixel is wholly transparent). Sizes 1 to 256.
std::vector<uint8_t> saveIconImage(const IconImage& image);

// An .ico file of the images, in the order given.
std::vector<uint8_t> saveIco(const std::vector<IconImage>& images);

// Reads an .ico file of 32-bit images (what saveIco writes). Throws
// tk::Error on a malformed file or another kind of image (PNG, palette).
std::vector<IconImage> loadIco(const uint8_t* bytes, size_t size);

}  // namespace tk
