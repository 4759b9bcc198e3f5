// Presenting: the frame's blue-green-red bytes land in the window surface's
// own pixel format, inside the asked area only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// Channels wider than a byte (a 30-bit screen, 10 bits a channel): each value
// spreads over the whole range, the top bits repeated below, so 0xFF is all
// ones and 0xA0 (160) is 642 of 1023. Read back raw, by the masks.
struct WideCase {
  const char* name;
  bool throughSurface;  // SDL's own 2-10-10-10 surface, else a buffer laid out as an X visual
  bool msbFirst;
};

class WideChannels : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideChannels, TenBitsAChannelSpreadOverTheRange) {
  const WideCase& c = GetParam();
  const uint8_t values[] = {0x00, 0x01, 0x40, 0x80, 0xA0, 0xC0, 0xFE, 0xFF};
  tk::Bitmap frame(8, 2);
  for (int x = 0; x < 8; ++x) {
    // red, green and blue differ in every pixel, so a swapped channel shows
    frame.setPixel(x, 0, values[x] | (values[(x + 3) % 8] << 8) | (values[(x + 5) % 8] << 16));
    frame.setPixel(x, 1, 0xFFFFFF);
  }
  const uint32_t red = 0x3FF00000, green = 0x000FFC00, blue = 0x000003FF;
  SurfacePtr s;
  std::vector<uint8_t> buffer(8 * 2 * 4);
  uint8_t* pixels = buffer.data();
  if (c.throughSurface) {
    s.reset(SDL_CreateRGBSurfaceWithFormat(0, 8, 2, 32, SDL_PIXELFORMAT_ARGB2101010));
    ASSERT_TRUE(s) << SDL_GetError();
    ASSERT_EQ(s->format->Rmask, red);
    EXPECT_EQ(tk::CopyToSurface(frame, tk::Rect{0, 0, 8, 2}, s.get()), (tk::Rect{0, 0, 8, 2}));
    pixels = static_cast<uint8_t*>(s->pixels);
  } else {
    tk::PixelLayout layout{4, red, green, blue, 0, c.msbFirst};
    EXPECT_EQ(tk::CopyToPixels(frame, tk::Rect{0, 0, 8, 2}, pixels, 32, 8, 2, layout), (tk::Rect{0, 0, 8, 2}));
  }
  auto wide = [](uint32_t v) { return v * 4 + v / 64; };
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t* p = pixels + y * 32 + x * 4;
      uint32_t v = c.msbFirst ? (p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]) : (p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24);
      uint32_t want = frame.pixel(x, y);
      EXPECT_EQ((v & red) >> 20, wide(want & 0xFF)) << c.name << " red at " << x << "," << y;
      EXPECT_EQ((v & green) >> 10, wide((want >> 8) & 0xFF)) << c.name << " green at " << x << "," << y;
      EXPECT_EQ(v & blue, wide(want >> 16)) << c.name << " blue at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WideChannels,
                         ::testing::Values(WideCase{"SDL ARGB2101010 surface", true, false},
                                           WideCase{"X visual, least significant byte first", false, false},
                                           WideCase{"X visual, most significant byte first", false, true}),
                         [](const auto& info) { return CaseName(info.param.name); });

// Every value of every channel, in long rows copied from an odd column to
// one before the end, for the two layouts nearly every screen has: their
// copies go several pixels a step, so a lane, a step's edge or the row's
// tail that went wrong would show here, and the pixels left and right of the
// area must stay as they were.
struct LongRowCase {
  const char* name;
  int bits;  // a channel
};

class LongRows : public ::testing::TestWithParam<LongRowCase> {};

TEST_P(LongRows, EveryValueInEveryColumn) {
  const int bits = GetParam().bits, width = 263, height = 3;
  tk::Bitmap frame(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame.setPixel(x, y, ((x + y) & 0xFF) | (((x * 7 + y) & 0xFF) << 8) | (((255 - x + 3 * y) & 0xFF) << 16));
  const uint32_t full = (1u << bits) - 1, alpha = 0xC0000000;
  const int pitch = width * 4 + 8;
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * height, 0x5A);
  tk::PixelLayout layout{4, full << (2 * bits), full << bits, full, alpha, false};
  const tk::Rect area{1, 0, width - 1, height};
  ASSERT_EQ(tk::CopyToPixels(frame, area, pixels.data(), pitch, width, height, layout), area);
  auto wide = [bits](uint32_t v) { return bits == 8 ? v : v * 4 + v / 64; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = pixels.data() + y * pitch + x * 4;
      uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
      if (!area.contains(x, y)) {
        EXPECT_EQ(v, 0x5A5A5A5Au) << "outside the area at " << x << "," << y;
        continue;
      }
      uint32_t want = frame.pixel(x, y);
      ASSERT_EQ(v, alpha | wide(want & 0xFF) << (2 * bits) | wide((want >> 8) & 0xFF) << bits | wide(want >> 16))
          << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LongRows,
                         ::testing::Values(LongRowCase{"eight bits a channel", 8}, LongRowCase{"ten bits a channel", 10}),
                         [](const auto& info) { return CaseName(info.param.name); });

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
