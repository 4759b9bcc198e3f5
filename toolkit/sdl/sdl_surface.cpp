#include "toolkit/sdl/sdl_surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// Palette formats: SDL finds the nearest entry.
void CopyRowsMapped(const Bitmap& frame, const Rect& r, SDL_Surface* s) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
    uint8_t* dst = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + r.Left;
    for (int x = r.Left; x < r.Right; ++x, src += 3) *dst++ = static_cast<uint8_t>(SDL_MapRGB(s->format, src[2], src[1], src[0]));
  }
}

// An 8-bit channel value in its place under a mask of 1 to 16 bits: the top
// bits for a narrower channel, the value with its top bits repeated below for
// a wider one (so 255 is all ones at any width, and a 10-bit screen shows
// what an 8-bit one would).
std::array<uint32_t, 256> ChannelTable(uint32_t mask) {
  std::array<uint32_t, 256> table{};
  if (mask == 0) return table;
  int shift = std::countr_zero(mask);
  int bits = std::min(std::popcount(mask), 16);
  for (uint32_t c = 0; c < 256; ++c) table[c] = (((c << 8 | c) >> (16 - bits)) << shift) & mask;
  return table;
}

// The two layouts nearly every screen has, least significant byte first:
// 8 bits a channel (24-bit screens) and 2-10-10-10 (30-bit screens), where
// each 8-bit channel c becomes c << 2 | c >> 6, its top bits repeated below
// (as ChannelTable does for any width). Four pixels a step where the
// processor can spread three-byte pixels into 32-bit lanes (SSSE3's byte
// shuffle); for 10 bits, table lookups cost three times the 24-bit copy.
constexpr uint32_t kRed10 = 0x3FF00000, kGreen10 = 0x000FFC00, kBlue10 = 0x000003FF;

#if defined(__x86_64__) || defined(__i386__)
template <bool kTenBits>
uint32_t WordOf(const uint8_t* bgr) {
  if (!kTenBits) return uint32_t{bgr[0]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[2]} << 16;
  uint32_t t = (uint32_t{bgr[2]} << 22) | (uint32_t{bgr[1]} << 12) | (uint32_t{bgr[0]} << 2);
  return t | ((t >> 8) & 0x00300C03u);
}

template <bool kTenBits>
__attribute__((target("ssse3"))) void CopyRowsSsse3(const Bitmap& frame, const Rect& r, uint8_t* pixels, int pitch,
                                                    uint32_t alpha) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i red = _mm_set1_epi32(0xFF0000), green = _mm_set1_epi32(0xFF00), blue = _mm_set1_epi32(0xFF);
  const __m128i low = _mm_set1_epi32(0x00300C03), top = _mm_set1_epi32(static_cast<int>(alpha));
  const int n = r.Width();
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
    uint8_t* dst = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.Left) * 4;
    int x = 0;
    // A step loads 16 bytes for its 12: it runs while two more pixels of
    // the area follow, so no load reaches past the area's row.
    for (; x + 6 <= n; x += 4) {
      __m128i t = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x)), spread);
      if (kTenBits) {
        t = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(t, red), 6),
                                      _mm_slli_epi32(_mm_and_si128(t, green), 4)),
                         _mm_slli_epi32(_mm_and_si128(t, blue), 2));
        t = _mm_or_si128(t, _mm_and_si128(_mm_srli_epi32(t, 8), low));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_or_si128(t, top));
    }
    for (; x < n; ++x) {
      uint32_t v = WordOf<kTenBits>(src + 3 * x) | alpha;
      std::memcpy(dst + 4 * x, &v, 4);
    }
  }
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

}  // namespace

Rect CopyToPixels(const Bitmap& frame, Rect area, uint8_t* pixels, int pitch, int width, int height,
                  const PixelLayout& layout) {
  Rect r = area.intersect(Rect{0, 0, frame.Width(), frame.Height()}).intersect(Rect{0, 0, width, height});
  if (r.empty() || !pixels) return {};
  const auto red = ChannelTable(layout.red), green = ChannelTable(layout.green), blue = ChannelTable(layout.blue);
  const int bpp = layout.bytesPerPixel;
  if (bpp == 4) {
    // The common deep-colour case (10 bits a channel in a 32-bit word): one
    // word store a pixel, swapped once where the image is most significant
    // byte first.
    const bool swap = layout.msbFirst != (std::endian::native == std::endian::big);
    const bool plain = !swap && std::endian::native == std::endian::little;
#if defined(__x86_64__) || defined(__i386__)
    if (plain && HasSsse3()) {
      if (layout.red == 0xFF0000 && layout.green == 0xFF00 && layout.blue == 0xFF) {
        CopyRowsSsse3<false>(frame, r, pixels, pitch, layout.alpha);
        return r;
      }
      if (layout.red == kRed10 && layout.green == kGreen10 && layout.blue == kBlue10) {
        CopyRowsSsse3<true>(frame, r, pixels, pitch, layout.alpha);
        return r;
      }
    }
#endif
    if (plain && layout.red == 0xFF0000 && layout.green == 0xFF00 && layout.blue == 0xFF) {
      // The usual 24-bit screen: the frame's blue-green-red bytes are the
      // pixel's low three bytes as they stand. One load a pixel, four bytes
      // wide, so the last pixel of a row (whose fourth byte may lie past the
      // picture) is done by bytes.
      for (int y = r.Top; y < r.Bottom; ++y) {
        const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
        uint8_t* dst = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.Left) * 4;
        const int n = r.Width();
        for (int x = 0; x + 1 < n; ++x) {
          uint32_t v;
          std::memcpy(&v, src + 3 * x, 4);
          v = (v & 0xFFFFFF) | layout.alpha;
          std::memcpy(dst + 4 * x, &v, 4);
        }
        const uint8_t* last = src + 3 * (n - 1);
        uint32_t v = (last[0] | last[1] << 8 | last[2] << 16) | layout.alpha;
        std::memcpy(dst + 4 * (n - 1), &v, 4);
      }
      return r;
    }
    for (int y = r.Top; y < r.Bottom; ++y) {
      const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
      uint8_t* dst = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.Left) * 4;
      for (int x = r.Left; x < r.Right; ++x, src += 3, dst += 4) {
        uint32_t v = red[src[2]] | green[src[1]] | blue[src[0]] | layout.alpha;
        if (swap) v = __builtin_bswap32(v);
        std::memcpy(dst, &v, 4);
      }
    }
    return r;
  }
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
    uint8_t* dst = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.Left) * bpp;
    for (int x = r.Left; x < r.Right; ++x, src += 3, dst += bpp) {
      uint32_t v = red[src[2]] | green[src[1]] | blue[src[0]] | layout.alpha;
      for (int i = 0; i < bpp; ++i) dst[layout.msbFirst ? bpp - 1 - i : i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }
  return r;
}

Rect CopyToSurface(const Bitmap& frame, Rect area, SDL_Surface* surface) {
  if (!surface) return {};
  Rect r = area.intersect(Rect{0, 0, frame.Width(), frame.Height()}).intersect(Rect{0, 0, surface->w, surface->h});
  if (r.empty()) return {};
  bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  const SDL_PixelFormat* f = surface->format;
  int rs = ByteShift(f->Rmask), gs = ByteShift(f->Gmask), bs = ByteShift(f->Bmask);
  if (f->BytesPerPixel == 4 && rs >= 0 && gs >= 0 && bs >= 0) {
    CopyRows32(frame, r, surface, rs, gs, bs, f->Amask);  // alpha, where there is one, opaque
  } else if (f->palette || f->BytesPerPixel == 1) {
    CopyRowsMapped(frame, r, surface);
  } else {
    // By the masks, not SDL_MapRGB: SDL cannot map channels wider than 8 bits.
    PixelLayout layout{f->BytesPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask, false};
    CopyToPixels(frame, r, static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h, layout);
  }
  if (locked) SDL_UnlockSurface(surface);
  return r;
}

}  // namespace tk
