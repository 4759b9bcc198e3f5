#include "toolkit/sdl/sdl_surface.h"

#include <cstring>

namespace tk {

namespace {

// Bit position of an 8-bit channel mask, or -1 when the channel is not a
// whole byte (then the general path maps each pixel).
int ByteShift(Uint32 mask) {
  for (int shift = 0; shift <= 24; shift += 8)
    if (mask == (0xFFu << shift)) return shift;
  return -1;
}

void CopyRows32(const Bitmap& frame, const Rect& r, SDL_Surface* s, int rs, int gs, int bs, Uint32 alpha) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
    auto* dst = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch) + r.Left;
    for (int x = r.Left; x < r.Right; ++x, src += 3)
      *dst++ = (Uint32{src[2]} << rs) | (Uint32{src[1]} << gs) | (Uint32{src[0]} << bs) | alpha;
  }
}

void CopyRowsMapped(const Bitmap& frame, const Rect& r, SDL_Surface* s) {
  int bpp = s->format->BytesPerPixel;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
    uint8_t* dst = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(r.Left) * bpp;
    for (int x = r.Left; x < r.Right; ++x, src += 3, dst += bpp) {
      Uint32 v = SDL_MapRGB(s->format, src[2], src[1], src[0]);
      switch (bpp) {
        case 1: *dst = static_cast<uint8_t>(v); break;
        case 2: { Uint16 w = static_cast<Uint16>(v); std::memcpy(dst, &w, 2); break; }
        case 3:  // the 24-bit formats name their bytes by mask, lowest byte first in memory
          dst[0] = static_cast<uint8_t>(v);
          dst[1] = static_cast<uint8_t>(v >> 8);
          dst[2] = static_cast<uint8_t>(v >> 16);
          break;
        default: std::memcpy(dst, &v, 4); break;
      }
    }
  }
}

}  // namespace

Rect CopyToSurface(const Bitmap& frame, Rect area, SDL_Surface* surface) {
  if (!surface) return {};
  Rect r = area.intersect(Rect{0, 0, frame.Width(), frame.Height()}).intersect(Rect{0, 0, surface->w, surface->h});
  if (r.empty()) return {};
  bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  const SDL_PixelFormat* f = surface->format;
  int rs = ByteShift(f->Rmask), gs = ByteShift(f->Gmask), bs = ByteShift(f->Bmask);
  if (f->BytesPerPixel == 4 && rs >= 0 && gs >= 0 && bs >= 0)
    CopyRows32(frame, r, surface, rs, gs, bs, f->Amask);  // alpha, where there is one, opaque
  else
    CopyRowsMapped(frame, r, surface);
  if (locked) SDL_UnlockSurface(surface);
  return r;
}

}  // namespace tk
