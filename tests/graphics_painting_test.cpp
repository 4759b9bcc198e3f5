// FillGradient and DrawBevel: exact pixel coverage and colours, and the pen.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/case_name.h"
#include "graphics/painting.h"
#include "toolkit/bitmap.h"
#include "toolkit/canvas.h"

namespace {

using tk::Bitmap;
using tk::Rect;
using tk::TColor;

constexpr uint32_t kBackground = 0x5A5A5A;

Bitmap blank(int w, int h) {
  Bitmap b(w, h);
  b.fill(kBackground);
  return b;
}

// The red channel of each line along the gradient (rows, or columns when horizontal).
std::vector<int> redAlong(const Bitmap& b, bool horizontal) {
  std::vector<int> out;
  const int n = horizontal ? b.Width() : b.Height();
  for (int p = 0; p < n; ++p) out.push_back(tk::GetRValue(horizontal ? b.pixel(p, 0) : b.pixel(0, p)));
  return out;
}

void expectUniformLines(const Bitmap& b, bool horizontal) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      ASSERT_EQ(b.pixel(x, y), horizontal ? b.pixel(x, 0) : b.pixel(0, y)) << x << "," << y;
}

TEST(FillGradient, TwoStopsOverSixHundredLines) {
  Bitmap b = blank(7, 600);
  const std::array<TColor, 2> stops{0xC0A0A0, 0x200000};
  FillGradient(b.canvas(), Rect{0, 0, 7, 600}, false, stops);
  expectUniformLines(b, false);
  EXPECT_EQ(b.pixel(0, 0), 0xC0A0A0u);
  EXPECT_EQ(b.pixel(0, 599), 0x200000u);
  // 160 - 160 * 300 / 599 = 79.87: truncated, not rounded.
  EXPECT_EQ(b.pixel(0, 300), static_cast<uint32_t>(tk::RGB(79, 79, 111)));
}

// Three stops, red only, so each line's colour shows which band drew it last.
struct BandCase {
  int extent;
  std::array<int, 3> reds;
  std::vector<int> expected;
};

class GradientBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(GradientBands, ExactHalfStepGoesToEvenAndLastBandTakesTheRest) {
  const BandCase& k = GetParam();
  const std::array<TColor, 3> stops{tk::RGB(k.reds[0], 0, 0), tk::RGB(k.reds[1], 0, 0), tk::RGB(k.reds[2], 0, 0)};
  for (bool horizontal : {false, true}) {
    // The rectangle sits inside a larger bitmap: nothing may land outside it.
    Bitmap b = blank(horizontal ? k.extent + 6 : 9, horizontal ? 9 : k.extent + 6);
    const Rect r = horizontal ? Rect{3, 2, 3 + k.extent, 6} : Rect{2, 3, 6, 3 + k.extent};
    FillGradient(b.canvas(), r, horizontal, stops);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        if (r.contains(x, y)) {
          const int p = horizontal ? x - r.Left : y - r.Top;
          ASSERT_EQ(b.pixel(x, y), static_cast<uint32_t>(tk::RGB(k.expected[p], 0, 0)))
              << "horizontal " << horizontal << " line " << p;
        } else {
          ASSERT_EQ(b.pixel(x, y), kBackground) << "outside at " << x << "," << y;
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    HalfSteps, GradientBands,
    ::testing::Values(
        // E = 11: S = 6 (5.5 to even); band 0 p = 0..6 (t = j/6), band 1 p = 6..10 (t = j/4).
        BandCase{11, {0, 60, 0}, {0, 10, 20, 30, 40, 50, 60, 45, 30, 15, 0}},
        // E = 9: S = 4 (4.5 to even); band 0 p = 0..4, band 1 p = 4..8 ending on the third stop.
        BandCase{9, {0, 80, 8}, {0, 20, 40, 60, 80, 62, 44, 26, 8}},
        // E = 7: S = 4 (3.5 to even); the last band is shorter: p = 4..6 (t = j/2).
        BandCase{7, {0, 200, 100}, {0, 50, 100, 150, 200, 150, 100}}),
    [](const auto& info) { return CaseName(std::to_string(info.param.extent) + " lines"); });

TEST(FillGradient, BandStepRoundsExactHalvesToEven) {
  struct Case {
    int extent, bands, step;
  };
  for (const Case& k : {Case{11, 2, 6}, Case{9, 2, 4}, Case{5, 2, 2}, Case{7, 2, 4}, Case{10, 4, 2},
                        Case{14, 4, 4}, Case{10, 3, 3}, Case{11, 3, 4}, Case{1, 2, 0}, Case{-3, 2, -2},
                        Case{-5, 2, -2}, Case{600, 1, 600}}) {
    EXPECT_EQ(GradientBandStep(k.extent, k.bands), k.step) << k.extent << "/" << k.bands;
  }
}

TEST(FillGradient, SystemColourStopsArePaintedInTheirPlainColours) {
  Bitmap b = blank(3, 2);
  const std::array<TColor, 2> stops{tk::clBtnFace, tk::clHighlight};
  FillGradient(b.canvas(), Rect{0, 0, 3, 2}, false, stops);
  EXPECT_EQ(b.pixel(2, 0), 0xC0C0C0u);
  EXPECT_EQ(b.pixel(2, 1), 0x6A240Au);
}

TEST(FillGradient, PenComesBackAsItWas) {
  struct Case {
    size_t stops;
    int height;
    bool paints;
  };
  // Two stops paint; one or none draw nothing; an empty extent draws nothing.
  for (const Case& k : {Case{2, 4, true}, Case{3, 4, true}, Case{1, 4, false}, Case{0, 4, false},
                        Case{2, 0, false}, Case{2, -5, false}}) {
    Bitmap b = blank(4, 4);
    tk::Canvas& c = b.canvas();
    c.pen.Color = 0x123456;
    c.pen.Width = 3;
    c.pen.Style = tk::PenStyle::Clear;
    const std::array<TColor, 3> colours{0x0000FF, 0x00FF00, 0xFF0000};
    FillGradient(c, Rect{0, 0, 4, k.height}, false, std::span<const TColor>(colours.data(), k.stops));
    EXPECT_EQ(c.pen.Color, 0x123456);
    EXPECT_EQ(c.pen.Width, 3);
    EXPECT_EQ(c.pen.Style, tk::PenStyle::Clear);
    EXPECT_EQ(b.pixel(0, 0) != kBackground, k.paints) << k.stops << " stops, height " << k.height;
    if (!k.paints) {
      EXPECT_TRUE(b.samePixels(blank(4, 4)));
    }
  }
}

TEST(FillGradient, OneLineBandsTakeTheNextStopAndNothingLeavesTheRectangle) {
  // E = 1 with three stops: both bands are one line (0 / 0); the line ends as the last stop.
  Bitmap one = blank(2, 3);
  const std::array<TColor, 3> three{0x0000FF, 0x00FF00, 0xFF0000};
  FillGradient(one.canvas(), Rect{0, 0, 2, 1}, false, three);
  EXPECT_EQ(one.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(one.pixel(0, 1), kBackground);

  // E = 6 with five stops: S = 2 (1.5 to even) pushes band 2 to p = 6, past the
  // edge; the last band has L = -1. The rectangle's last line keeps band 2's colour.
  Bitmap five = blank(2, 9);
  const std::array<TColor, 5> stops{tk::RGB(0, 0, 0), tk::RGB(40, 0, 0), tk::RGB(80, 0, 0), tk::RGB(120, 0, 0),
                                    tk::RGB(160, 0, 0)};
  FillGradient(five.canvas(), Rect{0, 0, 2, 6}, false, stops);
  EXPECT_EQ(redAlong(five, false), (std::vector<int>{0, 20, 40, 60, 80, 100, 0x5A, 0x5A, 0x5A}));
}

TEST(FillGradient, WholeBackdropMatchesTheClosedFormula) {
  const int w = 1024, h = 768;
  Bitmap b(w, h);
  const std::array<TColor, 2> stops{0xC0A0A0, 0x200000};
  FillGradient(b.canvas(), Rect{0, 0, w, h}, false, stops);
  const int s0[3] = {0xA0, 0xA0, 0xC0}, s1[3] = {0x00, 0x00, 0x20};
  // The whole value stop0 + (stop1 - stop0) * j / (E - 1) is truncated; it is
  // positive, so that is stop0 plus the floor of the (negative) quotient.
  auto floorDiv = [](int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); };
  for (int j = 0; j < h; ++j) {
    uint8_t want[3];
    for (int ch = 0; ch < 3; ++ch) want[ch] = static_cast<uint8_t>(s0[ch] + floorDiv((s1[ch] - s0[ch]) * j, h - 1));
    const uint32_t colour = static_cast<uint32_t>(tk::RGB(want[0], want[1], want[2]));
    for (int x = 0; x < w; ++x) ASSERT_EQ(b.pixel(x, j), colour) << "row " << j << " x " << x;
  }
}

// DrawBevel: the frames as their edges describe them, all other pixels untouched.
Bitmap expectedBevel(int w, int h, int count, uint32_t light, uint32_t dark) {
  Bitmap e = blank(w, h);
  struct Edge {
    bool horizontal;
    int fixed, from, to;  // inclusive
    uint32_t colour;
  };
  for (int i = 0; i < count; ++i) {
    const Edge edges[] = {
        {true, i, i, w - i - 2, light},           // top
        {false, i, i, h - i - 1, light},          // left, with the bottom-left corner
        {false, w - i - 1, i, h - i - 2, dark},   // right, with the top-right corner
        {true, h - i - 1, i + 1, w - i - 1, dark}  // bottom, with the bottom-right corner
    };
    for (const Edge& g : edges)
      for (int v = g.from; v <= g.to; ++v) {
        if (g.horizontal)
          e.setPixel(v, g.fixed, g.colour);
        else
          e.setPixel(g.fixed, v, g.colour);
      }
  }
  return e;
}

TEST(DrawBevel, FourFramesOfTheBestListPixelByPixel) {
  const int w = 305, h = 422;
  const uint32_t light = 0xDEDEFF, dark = 0x505070;
  Bitmap b = blank(w, h);
  b.canvas().pen.Width = 1;
  DrawBevel(b.canvas(), static_cast<TColor>(light), static_cast<TColor>(dark), h, w, 4);
  const Bitmap e = expectedBevel(w, h, 4, light, dark);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(b.pixel(x, y), e.pixel(x, y)) << x << "," << y;

  struct Probe {
    int x, y;
    uint32_t colour;
  };
  for (const Probe& p : {Probe{0, 0, light}, Probe{303, 0, light}, Probe{304, 0, dark}, Probe{304, 420, dark},
                         Probe{0, 421, light}, Probe{304, 421, dark}, Probe{1, 421, dark}, Probe{3, 3, light},
                         Probe{300, 3, light}, Probe{301, 3, dark}, Probe{4, 4, kBackground},
                         Probe{300, 4, kBackground}}) {
    EXPECT_EQ(b.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
  EXPECT_EQ(b.canvas().pen.Color, static_cast<TColor>(dark));
}

TEST(DrawBevel, NoFramesStillLeaveThePenDark) {
  for (int count : {0, -2}) {
    Bitmap b = blank(10, 10);
    b.canvas().pen.Color = 0x111111;
    DrawBevel(b.canvas(), 0xFFFFFF, 0x000001, 10, 10, count);
    EXPECT_TRUE(b.samePixels(blank(10, 10)));
    EXPECT_EQ(b.canvas().pen.Color, 0x000001);
  }
}

TEST(DrawBevel, UsesThePenWidthAndStyleItFinds) {
  Bitmap b = blank(8, 8);
  b.canvas().pen.Style = tk::PenStyle::Clear;
  DrawBevel(b.canvas(), 0xFFFFFF, 0x000001, 8, 8, 2);
  EXPECT_TRUE(b.samePixels(blank(8, 8)));
  EXPECT_EQ(b.canvas().pen.Style, tk::PenStyle::Clear);
}

}  // namespace
