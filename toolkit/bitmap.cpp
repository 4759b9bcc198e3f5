/*
 * Holds the pixels of a bitmap and keeps three things in step: the size fields, the byte buffer
 * and the canvas that points back at its bitmap. Rows are found through a stride computed from the
 * current width, so size and buffer have to change together. The canvas is made on first use.
 * After a resize, an assignment or a move it is given its target again, which also resets its clip
 * to the whole picture.
 */
#include "toolkit/bitmap.h"

#include <algorithm>
#include <cstring>

#include "toolkit/canvas.h"

namespace tk {

Bitmap::Bitmap() = default;

Bitmap::Bitmap(int width, int height) { setSize(width, height); }

// canvas_ stays null here, so the copy makes its own canvas when first asked and never draws into
// the source.
Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      bitsPerPixel_(other.bitsPerPixel_),
      transparent_(other.transparent_),
      pixels_(other.pixels_) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  bitsPerPixel_ = other.bitsPerPixel_;
  transparent_ = other.transparent_;
  pixels_ = other.pixels_;
  // Our own canvas keeps its pen and brush but must see the new size.
  if (canvas_) canvas_->setTarget(this);
  return *this;
}

// A moved canvas would still point at the bitmap it was made for, so the
// canvas travels with the pixels and is told its new home.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      bitsPerPixel_(other.bitsPerPixel_),
      transparent_(other.transparent_),
      pixels_(std::move(other.pixels_)),
      canvas_(std::move(other.canvas_)) {
  if (canvas_) canvas_->setTarget(this);
  // With the size at zero the source is a valid empty bitmap; an old size over a cleared buffer
  // would let setSize return early without allocating pixels.
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  bitsPerPixel_ = other.bitsPerPixel_;
  transparent_ = other.transparent_;
  pixels_ = std::move(other.pixels_);
  // Destroys the canvas this bitmap had, so references obtained earlier from its canvas() end
  // here.
  canvas_ = std::move(other.canvas_);
  if (canvas_) canvas_->setTarget(this);
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  return *this;
}

// Defined here because unique_ptr needs the complete Canvas to delete it, and the header only
// declares it.
Bitmap::~Bitmap() = default;

void Bitmap::setSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  const int newStride = strideFor(width);
  std::vector<uint8_t> next(static_cast<size_t>(newStride) * static_cast<size_t>(height), 0);
  const int keepRows = std::min(height, height_);
  const size_t keepBytes = static_cast<size_t>(3 * std::min(width, width_));
  // scanLine still steps by the old stride, so width_ and pixels_ must not change before this loop
  // ends. Going from width 5 to 2 copies 6 bytes a row, from rows 16 bytes apart to rows 8 apart.
  for (int y = 0; keepBytes > 0 && y < keepRows; ++y) {
    std::memcpy(next.data() + static_cast<size_t>(y) * newStride, scanLine(y), keepBytes);
  }
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
  if (canvas_) canvas_->setTarget(this);  // its clip follows the new size
}

uint32_t Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* p = scanLine(y) + 3 * x;
  return static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[0]) << 16);
}

void Bitmap::setPixel(int x, int y, uint32_t color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = scanLine(y) + 3 * x;
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
}

void Bitmap::fill(uint32_t color) {
  if (empty()) return;
  const uint8_t b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
  uint8_t* row0 = scanLine(0);
  for (int x = 0; x < width_; ++x) {
    row0[3 * x] = b;
    row0[3 * x + 1] = g;
    row0[3 * x + 2] = r;
  }
  for (int y = 1; y < height_; ++y) std::memcpy(scanLine(y), row0, static_cast<size_t>(3 * width_));
}

Canvas& Bitmap::canvas() {
  if (!canvas_) canvas_ = std::make_unique<Canvas>(this);
  return *canvas_;
}

bool Bitmap::samePixels(const Bitmap& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  const size_t rowBytes = static_cast<size_t>(3 * width_);
  // Compares colour bytes only, not row padding: at width 5, 15 of 16 bytes. Transparency and
  // source depth don't count.
  for (int y = 0; y < height_; ++y) {
    if (std::memcmp(scanLine(y), other.scanLine(y), rowBytes) != 0) return false;
  }
  return true;
}

}  // namespace tk
