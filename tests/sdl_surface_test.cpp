// Presenting: the frame's blue-green-red bytes land in the window surface's
// own pixel format, inside the asked area only.
#include <gtest/gtest.h>

#include <memory>

#include "tests/case_name.h"
#include "toolkit/bitmap.h"
#include "toolkit/sdl/sdl_surface.h"

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Reads a surface pixel back as 0x00BBGGRR through SDL's own decoding.
uint32_t Read(SDL_Surface* s, int x, int y) {
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 v = 0;
  switch (s->format->BytesPerPixel) {
    case 2: v = *reinterpret_cast<const Uint16*>(p); break;
    case 3: v = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: v = *reinterpret_cast<const Uint32*>(p); break;
  }
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return r | (g << 8) | (b << 16);
}

struct FormatCase {
  const char* name;
  Uint32 format;
  uint32_t precisionMask;  // bits per channel the format keeps
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, CopyEveryChannelToItsPlace) {
  const FormatCase& c = GetParam();
  tk::Bitmap frame(8, 4);
  const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xFFFFFF, 0x000000, 0x80C040, 0x08F0A0};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) frame.setPixel(x, y, colours[(x + y) % 8]);
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 4, SDL_BITSPERPIXEL(c.format), c.format));
  ASSERT_TRUE(s) << SDL_GetError();
  tk::Rect done = tk::CopyToSurface(frame, tk::Rect{0, 0, 8, 4}, s.get());
  EXPECT_EQ(done, (tk::Rect{0, 0, 8, 4}));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Read(s.get(), x, y) & c.precisionMask, frame.pixel(x, y) & c.precisionMask)
          << c.name << " at " << x << "," << y;
  if (SDL_ISPIXELFORMAT_ALPHA(c.format)) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(*static_cast<Uint32*>(s->pixels), s->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 255) << "shown opaque";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Formats,
    ::testing::Values(FormatCase{"RGB888", SDL_PIXELFORMAT_RGB888, 0xFFFFFF},
                      FormatCase{"BGR888", SDL_PIXELFORMAT_BGR888, 0xFFFFFF},
                      FormatCase{"ARGB8888", SDL_PIXELFORMAT_ARGB8888, 0xFFFFFF},
                      FormatCase{"ABGR8888", SDL_PIXELFORMAT_ABGR8888, 0xFFFFFF},
                      FormatCase{"RGB24", SDL_PIXELFORMAT_RGB24, 0xFFFFFF},
                      FormatCase{"BGR24", SDL_PIXELFORMAT_BGR24, 0xFFFFFF},
                      // 5-6-5 keeps the top bits of each channel.
                      FormatCase{"RGB565", SDL_PIXELFORMAT_RGB565, 0xF8FCF8}),
    [](const auto& info) { return std::string(info.param.name); });

struct AreaCase {
  const char* what;
  tk::Rect area;
  tk::Rect copied;
};

class Areas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(Areas, OnlyTheAreaIsTouchedClippedToBoth) {
  const AreaCase& c = GetParam();
  tk::Bitmap frame(10, 6);  // a frame wider and lower than the surface
  frame.fill(0x00FF00);
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888));
  ASSERT_TRUE(s);
  SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 0, 0, 255));
  tk::Rect done = tk::CopyToSurface(frame, c.area, s.get());
  EXPECT_EQ(done, c.copied) << c.what;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Read(s.get(), x, y), c.copied.contains(x, y) ? 0x00FF00u : 0xFF0000u) << c.what << " " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Areas,
    ::testing::Values(AreaCase{"inside", {2, 1, 5, 3}, {2, 1, 5, 3}},
                      AreaCase{"over the right edge of the surface", {6, 0, 10, 2}, {6, 0, 8, 2}},
                      AreaCase{"below the frame", {0, 4, 3, 8}, {0, 4, 3, 6}},
                      AreaCase{"negative corner", {-3, -3, 2, 2}, {0, 0, 2, 2}},
                      AreaCase{"empty", {4, 4, 4, 6}, {}},
                      AreaCase{"wholly outside", {20, 20, 30, 30}, {}}),
    [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
