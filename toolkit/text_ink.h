// What both text renderers do once a backend has drawn a text's glyphs as
// coverage: where the text goes in its box (the label's alignment and
// layout), and the blend of the font's colour into the 24-bit target by that
// coverage. The glyphs themselves are the backend's (SDL_ttf, GDI).
#pragma once

#include <cstdint>

#include "toolkit/bitmap.h"
#include "toolkit/canvas.h"
#include "toolkit/types.h"

namespace tk {

// The top-left corner of a w x h text in box.
inline Point PlaceText(Rect box, int w, int h, Alignment align, Layout layout) {
  int x = box.Left;
  if (align == Alignment::Center) x = box.Left + (box.Width() - w) / 2;
  if (align == Alignment::Right) x = box.Right - w;
  int y = box.Top;
  if (layout == Layout::Center) y = box.Top + (box.Height() - h) / 2;
  if (layout == Layout::Bottom) y = box.Bottom - h;
  return {x, y};
}

// Blends one channel of the glyph colour over the target by coverage a.
inline uint8_t BlendInk(uint8_t glyph, uint8_t under, unsigned a) {
  return static_cast<uint8_t>((glyph * a + under * (255u - a) + 127u) / 255u);
}

// Lays color over target in area (inside the target), each pixel by
// coverage(px, py), 0 (none) to 255 (full).
template <typename Coverage>
void BlendInk(Bitmap& target, Rect area, uint32_t color, Coverage coverage) {
  const uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  for (int py = area.Top; py < area.Bottom; ++py) {
    uint8_t* dst = target.scanLine(py);
    for (int px = area.Left; px < area.Right; ++px) {
      const unsigned a = coverage(px, py);
      if (a == 0) continue;
      uint8_t* d = dst + 3 * px;
      d[0] = BlendInk(b, d[0], a);
      d[1] = BlendInk(g, d[1], a);
      d[2] = BlendInk(r, d[2], a);
    }
  }
}

}  // namespace tk
