// tk::Bitmap: a 24-bit picture in memory (blue, green, red; rows padded to a
// multiple of 4 bytes; top row first), with the canvas that draws on it.
//
// Every bitmap keeps this one layout, so two bitmaps of equal size match byte
// for byte and the cross-fade can treat them as flat byte runs. Pictures loaded
// from 8-bit palette files are expanded on load; bitsPerPixel() still tells what
// the file held.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/types.h"

namespace tk {

class Canvas;

class Bitmap {
 public:
  Bitmap();
  Bitmap(int width, int height);
  Bitmap(const Bitmap& other);             // copies pixels and settings, not the canvas state
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&&) noexcept;
  Bitmap& operator=(Bitmap&&) noexcept;
  ~Bitmap();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  static int strideFor(int width) { return (3 * width + 3) & ~3; }
  int stride() const { return strideFor(width_); }

  // Resizing keeps the overlapping top-left pixels; new pixels are black.
  void setSize(int width, int height);
  void setWidth(int width) { setSize(width, height_); }
  void setHeight(int height) { setSize(width_, height); }

  // The pixel format is always 24 bits in memory; this records the wish and
  // mirrors the platform call the painting code makes.
  void setPixelFormat24() { bitsPerPixel_ = 24; }
  int bitsPerPixel() const { return bitsPerPixel_; }
  void setSourceBitsPerPixel(int bpp) { bitsPerPixel_ = bpp; }

  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  size_t byteSize() const { return pixels_.size(); }
  uint8_t* scanLine(int y) { return pixels_.data() + static_cast<size_t>(y) * stride(); }
  const uint8_t* scanLine(int y) const { return pixels_.data() + static_cast<size_t>(y) * stride(); }

  // Pixels as plain colours 0x00BBGGRR; out-of-range reads give 0, writes are ignored.
  uint32_t pixel(int x, int y) const;
  void setPixel(int x, int y, uint32_t color);
  void fill(uint32_t color);

  // Transparency: when set, drawing leaves out the pixels of exactly the colour
  // of the bottom-left pixel.
  bool Transparent() const { return transparent_; }
  void setTransparent(bool on) { transparent_ = on; }
  uint32_t transparentColor() const { return empty() ? 0 : pixel(0, height_ - 1); }

  Canvas& canvas();

  bool samePixels(const Bitmap& other) const;

 private:
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 24;
  bool transparent_ = false;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<Canvas> canvas_;
};

// Reads a Windows BMP (8-bit palette or 24-bit, uncompressed) from memory.
// Throws tk::Error on a malformed file.
Bitmap loadBmp(const uint8_t* bytes, size_t size);
// Writes a 24-bit BMP, or an 8-bit one with the given palette (entries 0x00BBGGRR)
// when palette is not empty; every pixel must then be a palette colour.
std::vector<uint8_t> saveBmp(const Bitmap& bmp, const std::vector<uint32_t>& palette = {});

}  // namespace tk
