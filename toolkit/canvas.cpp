#include "toolkit/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/bitmap.h"

namespace tk {

namespace {

// The one renderer of the process; the application sets it from its backend.
TextRenderer*& rendererSlot() {
  static TextRenderer* renderer = nullptr;
  return renderer;
}

int positiveMod(int v, int m) {
  int r = v % m;
  return r < 0 ? r + m : r;
}

void putBytes(uint8_t* p, uint32_t color) {
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
}

// Nearest-pixel mapping along one axis: position j of a destination run dLen
// long reads source sStart + j * sLen / dLen.
int sourceIndex(int j, int dLen, int sStart, int sLen) {
  if (dLen == sLen) return sStart + j;
  return sStart + static_cast<int>(static_cast<int64_t>(j) * sLen / dLen);
}

}  // namespace

Canvas::Canvas(Bitmap* target) { setTarget(target); }

void Canvas::setTarget(Bitmap* target, Point at) {
  target_ = target;
  at_ = at;
  clip_ = target ? Bounds(at.x, at.y, target->Width(), target->Height()) : Rect{};
}

void Canvas::setClip(Rect clip) { clip_ = clip; }

void Canvas::setTextRenderer(TextRenderer* renderer) { rendererSlot() = renderer; }

TextRenderer* Canvas::textRenderer() { return rendererSlot(); }

// Everything is drawn inside the clip and the target, whichever is smaller;
// in the target's own pixels.
Rect Canvas::visibleArea() const {
  if (!target_) return Rect{};
  return clip_.offset(-at_.x, -at_.y).intersect(Rect{0, 0, target_->Width(), target_->Height()});
}

void Canvas::plot(int x, int y, uint32_t color) {
  const Point o = placedOrigin();
  const int tx = x + o.x, ty = y + o.y;
  if (!visibleArea().contains(tx, ty)) return;
  putBytes(target_->scanLine(ty) + 3 * tx, color);
}

void Canvas::Pixel(int x, int y, uint32_t color) { plot(x, y, ColorToRGB(static_cast<TColor>(color))); }

uint32_t Canvas::Pixel(int x, int y) const {
  const Point o = placedOrigin();
  return target_ ? target_->pixel(x + o.x, y + o.y) : 0;
}

void Canvas::LineTo(int x, int y) {
  const Point o = placedOrigin();
  const Point from = penPos_;
  penPos_ = {x, y};
  if (!target_ || pen.Style == PenStyle::Clear) return;
  // The pen is always one pixel wide: every caller draws one-pixel lines.
  const uint32_t color = ColorToRGB(pen.Color);
  const Rect vis = visibleArea();
  if (vis.empty()) return;

  if (from.y == y || from.x == x) {
    // Straight lines as spans: from the start up to, not including, the end.
    int lo, hi;  // half-open range along the line, canvas coordinates
    const bool horizontal = from.y == y;
    const int a = horizontal ? from.x : from.y, b = horizontal ? x : y;
    if (a == b) return;
    if (b > a) {
      lo = a;
      hi = b;
    } else {
      lo = b + 1;
      hi = a + 1;
    }
    if (horizontal) {
      const int ty = y + o.y;
      if (ty < vis.Top || ty >= vis.Bottom) return;
      const int tlo = std::max(lo + o.x, vis.Left), thi = std::min(hi + o.x, vis.Right);
      uint8_t* p = target_->scanLine(ty);
      for (int tx = tlo; tx < thi; ++tx) putBytes(p + 3 * tx, color);
    } else {
      const int tx = x + o.x;
      if (tx < vis.Left || tx >= vis.Right) return;
      const int tlo = std::max(lo + o.y, vis.Top), thi = std::min(hi + o.y, vis.Bottom);
      for (int ty = tlo; ty < thi; ++ty) putBytes(target_->scanLine(ty) + 3 * tx, color);
    }
    return;
  }

  // Bresenham; the loop stops on the end point without plotting it.
  int64_t x0 = from.x, y0 = from.y;
  const int64_t x1 = x, y1 = y;
  const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(static_cast<int>(x0), static_cast<int>(y0), color);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::FillRect(const Rect& r) {
  const Point o = placedOrigin();
  if (!target_) return;
  const Rect area = r.offset(o.x, o.y).intersect(visibleArea());
  if (area.empty()) return;
  const Bitmap* pattern = brush.Pattern;
  if (pattern && !pattern->empty()) {
    // Tiled from the canvas's (0, 0), so a form's background starts at its corner.
    const int pw = pattern->Width(), ph = pattern->Height();
    for (int ty = area.Top; ty < area.Bottom; ++ty) {
      const uint8_t* src = pattern->scanLine(positiveMod(ty - o.y, ph));
      uint8_t* dst = target_->scanLine(ty);
      int tx = area.Left;
      while (tx < area.Right) {
        const int px = positiveMod(tx - o.x, pw);
        const int run = std::min(pw - px, area.Right - tx);
        std::memcpy(dst + 3 * tx, src + 3 * px, static_cast<size_t>(3 * run));
        tx += run;
      }
    }
    return;
  }
  const uint32_t color = ColorToRGB(brush.Color);
  uint8_t* first = target_->scanLine(area.Top);
  for (int tx = area.Left; tx < area.Right; ++tx) putBytes(first + 3 * tx, color);
  const size_t bytes = static_cast<size_t>(3 * area.Width());
  for (int ty = area.Top + 1; ty < area.Bottom; ++ty) {
    std::memcpy(target_->scanLine(ty) + 3 * area.Left, first + 3 * area.Left, bytes);
  }
}

// The one copying routine behind CopyRect, Draw and StretchDraw: dest in
// canvas coordinates, nearest-pixel mapping when the sizes differ, source
// pixels outside src left out, key-colour pixels left out when keyed.
static void blit(Bitmap& target, Rect vis, Point origin, const Rect& dest, const Bitmap& src, const Rect& srcRect,
                 bool keyed) {
  if (src.empty() || dest.empty() || srcRect.empty()) return;
  const Rect td = dest.offset(origin.x, origin.y);
  const Rect area = td.intersect(vis);
  if (area.empty()) return;
  const int dw = td.Width(), dh = td.Height(), sw = srcRect.Width(), sh = srcRect.Height();
  const uint32_t key = src.transparentColor();
  const uint8_t kb = GetBValue(key), kg = GetGValue(key), kr = GetRValue(key);
  const bool plainRows = !keyed && dw == sw;
  for (int ty = area.Top; ty < area.Bottom; ++ty) {
    const int sy = sourceIndex(ty - td.Top, dh, srcRect.Top, sh);
    if (sy < 0 || sy >= src.Height()) continue;
    const uint8_t* srow = src.scanLine(sy);
    uint8_t* drow = target.scanLine(ty);
    if (plainRows) {
      // Same width: one move per row, within the source's columns.
      const int shift = srcRect.Left - td.Left;  // source x = target x + shift
      const int lo = std::max(area.Left, -shift), hi = std::min(area.Right, src.Width() - shift);
      if (hi > lo) std::memmove(drow + 3 * lo, srow + 3 * (lo + shift), static_cast<size_t>(3 * (hi - lo)));
      continue;
    }
    for (int tx = area.Left; tx < area.Right; ++tx) {
      const int sx = sourceIndex(tx - td.Left, dw, srcRect.Left, sw);
      if (sx < 0 || sx >= src.Width()) continue;
      const uint8_t* s = srow + 3 * sx;
      if (keyed && s[0] == kb && s[1] == kg && s[2] == kr) continue;
      uint8_t* d = drow + 3 * tx;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}

void Canvas::CopyRect(const Rect& dest, const Bitmap& src, const Rect& srcRect) {
  const Point o = placedOrigin();
  if (!target_) return;
  blit(*target_, visibleArea(), o, dest, src, srcRect, false);
}

void Canvas::Draw(int x, int y, const Bitmap& src) {
  const Point o = placedOrigin();
  if (!target_) return;
  blit(*target_, visibleArea(), o, Bounds(x, y, src.Width(), src.Height()), src,
       Rect{0, 0, src.Width(), src.Height()}, src.Transparent());
}

void Canvas::StretchDraw(const Rect& dest, const Bitmap& src) {
  const Point o = placedOrigin();
  if (!target_) return;
  blit(*target_, visibleArea(), o, dest, src, Rect{0, 0, src.Width(), src.Height()},
       src.Transparent());
}

void Canvas::TextRect(const Rect& box, std::string_view text, Alignment align, Layout layout) {
  const Point o = placedOrigin();
  TextRenderer* renderer = textRenderer();
  if (!renderer || !target_) return;
  renderer->drawText(*target_, box.offset(o.x, o.y), visibleArea(), font, text, align,
                     layout);
}

Point Canvas::TextExtent(std::string_view text) const {
  TextRenderer* renderer = textRenderer();
  return renderer ? renderer->textExtent(font, text) : Point{0, 0};
}

}  // namespace tk
