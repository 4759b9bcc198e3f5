#include <algorithm>
#include <array>

#include "toolkit/types.h"

namespace tk {

namespace {

// The classic desktop scheme, by system colour index (0x00BBGGRR). The
// program only needs fixed, plausible values: it draws its own scene.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC0C0C0,  //  0 scroll bar
    0x808000,  //  1 desktop (teal)
    0x800000,  //  2 active caption (navy)
    0x808080,  //  3 inactive caption
    0xC0C0C0,  //  4 menu
    0xFFFFFF,  //  5 window
    0x000000,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0xFFFFFF,  //  9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x6A240A,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3-D dark shadow
    0xC0C0C0,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background
    0xB5B5B5,  // 25 (unused by the platform)
    0x800000,  // 26 hot-tracked item
    0xD08410,  // 27 active caption gradient
    0xB5B5B5,  // 28 inactive caption gradient
    0x6A240A,  // 29 menu highlight
    0xC0C0C0,  // 30 menu bar
};

}  // namespace

uint32_t ColorToRGB(TColor color) {
  const uint32_t value = static_cast<uint32_t>(color);
  if (value & 0x80000000u) {
    const uint32_t index = value & 0xFFu;
    return index < kSystemColors.size() ? kSystemColors[index] : 0u;
  }
  return value & 0x00FFFFFFu;
}

Rect Rect::intersect(const Rect& o) const {
  Rect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
  if (r.empty()) return Rect{};
  return r;
}

Rect Rect::unite(const Rect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return Rect{std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
}

}  // namespace tk
