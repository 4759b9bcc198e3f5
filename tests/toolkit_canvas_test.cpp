// The drawing layer: pen lines, fills, copies, transparency, pixel layout.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/case_name.h"
#include "toolkit/bitmap.h"
#include "toolkit/canvas.h"
#include "toolkit/picture.h"
#include "toolkit/types.h"

namespace {

using tk::Bitmap;
using tk::Rect;

// Each test draws through a canvas into a small bitmap, then reads the pixels back and compares
// them with coordinates or colours worked out separately in the test. Some canvases are the
// bitmap's own, reached through canvas(); others are built on a bitmap to carry an origin and a
// clip. Tests at the end cover bitmap storage, colour lookup, rectangle arithmetic and picture
// assignment, which need little or no drawing. The helpers make source bitmaps whose pixels all
// differ, so a shifted or swapped pixel shows up.
constexpr uint32_t kInk = 0x123456;

// Matches the exact colour and returns a set, so drawing order and repeated painting don't matter.
// A new bitmap reads as 0, so a non-zero colour picks out just what was drawn.
std::set<std::pair<int, int>> painted(const Bitmap& b, uint32_t color) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.pixel(x, y) == color) out.insert({x, y});
  return out;
}

struct Direction {
  int dx, dy;
};

class LineDirections : public ::testing::TestWithParam<Direction> {};

TEST_P(LineDirections, PaintsFromStartUpToButNotIncludingTheEnd) {
  const auto [dx, dy] = GetParam();
  Bitmap b(11, 11);
  tk::Canvas& c = b.canvas();
  c.pen.Color = static_cast<tk::TColor>(kInk);
  c.pen.Width = 3;  // ignored: lines are one pixel wide
  c.MoveTo(5, 5);
  // Four steps from the centre stay within 1 to 9 of the 11 x 11 bitmap, so clipping cannot hide a
  // missing pixel. For dx -1, dy 1 the line paints (5,5), (4,6), (3,7), (2,8) and leaves the pen
  // at (1,9).
  c.LineTo(5 + 4 * dx, 5 + 4 * dy);
  std::set<std::pair<int, int>> expected;
  for (int k = 0; k < 4; ++k) expected.insert({5 + k * dx, 5 + k * dy});
  EXPECT_EQ(painted(b, kInk), expected);
  EXPECT_EQ(c.PenPos(), (tk::Point{5 + 4 * dx, 5 + 4 * dy}));
}

INSTANTIATE_TEST_SUITE_P(AllEight, LineDirections,
                         ::testing::Values(Direction{1, 0}, Direction{-1, 0}, Direction{0, 1}, Direction{0, -1},
                                           Direction{1, 1}, Direction{-1, 1}, Direction{1, -1},
                                           Direction{-1, -1}),
    [](const auto& info) { return CaseName("dx " + std::to_string(info.param.dx) + " dy " + std::to_string(info.param.dy)); });

TEST(CanvasLine, ShallowDiagonalHasOnePixelPerColumnAndNoEndPoint) {
  struct Case {
    tk::Point from, to;
  };
  // The second case reverses the first, so the pixel left out moves to the other end. The third is
  // steep: 3 across and 9 down make y the major axis, with 9 pixels expected.
  for (const Case& k : {Case{{0, 0}, {9, 3}}, Case{{9, 3}, {0, 0}}, Case{{2, 9}, {5, 0}}}) {
    Bitmap b(12, 12);
    b.canvas().pen.Color = static_cast<tk::TColor>(kInk);
    b.canvas().MoveTo(k.from.x, k.from.y);
    b.canvas().LineTo(k.to.x, k.to.y);
    const auto px = painted(b, kInk);
    const int major = std::max(std::abs(k.to.x - k.from.x), std::abs(k.to.y - k.from.y));
    EXPECT_EQ(static_cast<int>(px.size()), major);
    EXPECT_TRUE(px.count({k.from.x, k.from.y}));
    EXPECT_FALSE(px.count({k.to.x, k.to.y}));
    const bool xMajor = std::abs(k.to.x - k.from.x) >= std::abs(k.to.y - k.from.y);
    std::set<int> majors;
    // The set merges pixels that share a column (or a row, for a steep line). Its size equals the
    // pixel count only if no two pixels share one.
    for (auto [x, y] : px) majors.insert(xMajor ? x : y);
    EXPECT_EQ(static_cast<int>(majors.size()), major) << "one pixel per step of the major axis";
  }
}

TEST(CanvasLine, ClearPenDrawsNothingButMoves) {
  Bitmap b(5, 5);
  b.canvas().pen.Color = static_cast<tk::TColor>(kInk);
  b.canvas().pen.Style = tk::PenStyle::Clear;
  b.canvas().MoveTo(0, 0);
  b.canvas().LineTo(4, 0);
  EXPECT_TRUE(painted(b, kInk).empty());
  EXPECT_EQ(b.canvas().PenPos(), (tk::Point{4, 0}));
}

TEST(CanvasLine, SystemColourPenIsResolved) {
  Bitmap b(3, 1);
  b.canvas().pen.Color = tk::clHighlight;
  b.canvas().MoveTo(0, 0);
  b.canvas().LineTo(2, 0);
  EXPECT_EQ(b.pixel(0, 0), 0x6A240Au);
  EXPECT_EQ(b.pixel(2, 0), 0u);
}

// A canvas with an origin and a clip: what lands where, in target coordinates.
TEST(CanvasClip, EverythingStaysInsideClipAndTarget) {
  Bitmap b(10, 8);
  tk::Canvas c(&b);
  c.setOrigin({2, 3});
  // The clip is in target coordinates and is not shifted by the origin. Cut to the 10 x 8 target
  // it leaves columns 1 to 9 and rows 1 to 5.
  c.setClip(Rect{1, 1, 20, 6});  // reaches past the target on the right
  c.brush.Color = static_cast<tk::TColor>(kInk);
  c.FillRect(Rect{-50, -50, 50, 50});
  std::set<std::pair<int, int>> expected;
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 10; ++x) expected.insert({x, y});
  EXPECT_EQ(painted(b, kInk), expected);

  Bitmap l(10, 8);
  tk::Canvas lc(&l);
  lc.setOrigin({2, 3});
  lc.setClip(Rect{1, 1, 20, 6});
  lc.pen.Color = static_cast<tk::TColor>(kInk);
  lc.MoveTo(-100, 0);  // target row 3
  lc.LineTo(100, 0);
  lc.MoveTo(0, -100);  // target column 2
  lc.LineTo(0, 100);
  lc.MoveTo(-5, -5);  // a diagonal through the corner of the clip
  // With the origin added this runs from (-3,-2) to (22,23) in the target, entering the clip at
  // (1,2) and leaving it after (4,5).
  lc.LineTo(20, 20);
  for (auto [x, y] : painted(l, kInk)) {
    EXPECT_TRUE(Rect({1, 1, 10, 6}).contains(x, y)) << x << "," << y;
  }
  // The loop above would also pass if nothing had been drawn. These pixels show that each long
  // line still reaches the clip's edges after being cut.
  EXPECT_EQ(l.pixel(9, 3), kInk);
  EXPECT_EQ(l.pixel(1, 3), kInk);
  EXPECT_EQ(l.pixel(2, 1), kInk);
  EXPECT_EQ(l.pixel(2, 5), kInk);
  EXPECT_EQ(l.pixel(2, 6), 0u);
  EXPECT_EQ(l.pixel(4, 5), kInk) << "diagonal (2,2) in canvas coordinates";
}

Bitmap patternBitmap() {
  Bitmap p(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) p.setPixel(x, y, 0x010000u * (x + 1) + 0x000100u * (y + 1) + 0x40);
  return p;
}

TEST(CanvasFill, BrushPatternIsTiledFromTheCanvasOrigin) {
  const Bitmap pattern = patternBitmap();
  Bitmap b(10, 7);
  tk::Canvas c(&b);
  c.setOrigin({4, 1});
  // The brush holds a pointer, so the pattern has to outlive the fill.
  c.brush.Pattern = &pattern;
  c.FillRect(Rect{-4, -1, 6, 6});  // the whole target
  for (int ty = 0; ty < 7; ++ty)
    for (int tx = 0; tx < 10; ++tx) {
      // The remainder of a negative number is negative or zero in C++, hence the second step. For
      // tx 0, -4 % 3 is -1, plus 3 is 2; with ty 0 giving row 1, the target's corner shows pattern
      // pixel (2,1).
      const int px = ((tx - 4) % 3 + 3) % 3, py = ((ty - 1) % 2 + 2) % 2;
      ASSERT_EQ(b.pixel(tx, ty), pattern.pixel(px, py)) << tx << "," << ty;
    }
}

TEST(CanvasFill, PlainBrushFillsHalfOpenRectangle) {
  Bitmap b(6, 6);
  b.canvas().brush.Color = static_cast<tk::TColor>(kInk);
  b.canvas().FillRect(Rect{1, 2, 4, 5});
  std::set<std::pair<int, int>> expected;
  for (int y = 2; y < 5; ++y)
    for (int x = 1; x < 4; ++x) expected.insert({x, y});
  EXPECT_EQ(painted(b, kInk), expected);
}

Bitmap numbered(int w, int h) {
  Bitmap s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.setPixel(x, y, static_cast<uint32_t>(0x100000 + 16 * y + x));
  return s;
}

TEST(CanvasCopy, CopyRectCopiesOrStretchesToNearestPixel) {
  const Bitmap src = numbered(4, 4);
  struct Case {
    Rect dest, srcRect;
    // expected source pixel for a destination pixel
    std::pair<int, int> (*map)(int x, int y);
  };
  // Each map takes an offset within the destination and returns a position in the whole source. In
  // the last case two source pixels spread over six columns, so offset 4 reads column 1 + 4 / 3 =
  // 2.
  const Case cases[] = {
      {Rect{1, 1, 3, 3}, Rect{2, 2, 4, 4}, [](int x, int y) { return std::pair{x + 2, y + 2}; }},
      {Rect{0, 0, 8, 8}, Rect{0, 0, 4, 4}, [](int x, int y) { return std::pair{x / 2, y / 2}; }},
      {Rect{0, 0, 2, 2}, Rect{0, 0, 4, 4}, [](int x, int y) { return std::pair{2 * x, 2 * y}; }},
      {Rect{0, 0, 6, 2}, Rect{1, 0, 3, 1}, [](int x, int) { return std::pair{1 + x / 3, 0}; }},
  };
  for (const Case& k : cases) {
    Bitmap d(8, 8);
    // No source pixel is white, so a write outside the destination rectangle is noticed.
    d.fill(0xFFFFFF);
    d.canvas().CopyRect(k.dest, src, k.srcRect);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        uint32_t want = 0xFFFFFF;
        if (k.dest.contains(x, y)) {
          auto [sx, sy] = k.map(x - k.dest.Left, y - k.dest.Top);
          want = src.pixel(sx, sy);
        }
        ASSERT_EQ(d.pixel(x, y), want) << x << "," << y;
      }
  }
}

TEST(CanvasDraw, TransparentSourceLeavesOutItsBottomLeftColour) {
  Bitmap src(3, 2);
  src.fill(0x0000FF);          // the key colour (bottom-left) everywhere ...
  src.setPixel(1, 0, 0x00FF00);  // ... but two pixels
  src.setPixel(2, 1, 0xFF0000);
  for (bool transparent : {true, false}) {
    // The same source is switched on and then off again, so the second pass also shows that the
    // flag leaves its pixels intact.
    src.setTransparent(transparent);
    Bitmap d(5, 4);
    d.fill(0x777777);
    d.canvas().Draw(1, 1, src);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        uint32_t want = 0x777777;
        if (x >= 1 && x < 4 && y >= 1 && y < 3) {
          const uint32_t s = src.pixel(x - 1, y - 1);
          if (!transparent || s != 0x0000FF) want = s;
        }
        ASSERT_EQ(d.pixel(x, y), want) << transparent << " " << x << "," << y;
      }
    Bitmap st(6, 4);
    st.fill(0x777777);
    st.canvas().StretchDraw(Rect{0, 0, 6, 4}, src);  // each source pixel a 2 x 2 block
    // At double size (3,1) comes from source (1,0) and (5,3) from (2,1), while (0,0) falls on the
    // key colour.
    EXPECT_EQ(st.pixel(3, 1), 0x00FF00u);
    EXPECT_EQ(st.pixel(5, 3), 0xFF0000u);
    EXPECT_EQ(st.pixel(0, 0), transparent ? 0x777777u : 0x0000FFu);
  }
}

TEST(BitmapLayout, RowsArePaddedToFourBytesAndPaddingStaysUntouched) {
  struct Case {
    int width, stride;
  };
  // The stride is three bytes a pixel rounded up to a multiple of four: width 5 needs 15 and gets
  // 16, while width 4 needs exactly 12 and has no padding.
  for (const Case& k : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16}, Case{701, 2104}}) {
    Bitmap b(k.width, 3);
    EXPECT_EQ(b.stride(), k.stride);
    EXPECT_EQ(b.byteSize(), static_cast<size_t>(3 * k.stride));
    b.fill(0xFFFFFF);
    b.canvas().brush.Color = tk::clWhite;
    b.canvas().FillRect(Rect{0, 0, k.width, 3});
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(b.scanLine(y), b.data() + y * k.stride);
      // Both fills write 0xFF bytes, so one that ran past the last pixel would leave a non-zero
      // byte here.
      for (int i = 3 * k.width; i < k.stride; ++i) EXPECT_EQ(b.scanLine(y)[i], 0) << k.width << " row " << y;
    }
  }
}

TEST(BitmapLayout, PixelsAreBlueGreenRedInMemory) {
  Bitmap b(2, 2);
  b.setPixel(1, 1, tk::RGB(10, 20, 30));
  const uint8_t* p = b.scanLine(1) + 3;
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 10);
  EXPECT_EQ(b.pixel(1, 1), static_cast<uint32_t>(tk::RGB(10, 20, 30)));
  EXPECT_EQ(b.pixel(2, 0), 0u);  // outside
  b.setPixel(-1, 0, 0xFFFFFF);   // ignored
}

TEST(BitmapLayout, ResizeKeepsTopLeftAndBlackensTheRest) {
  Bitmap b = numbered(4, 3);
  const Bitmap before = b;
  // Widening changes the stride from 12 to 20 bytes, so kept rows must be moved one by one; the
  // third row is dropped.
  b.setSize(6, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.pixel(x, y), x < 4 ? before.pixel(x, y) : 0u);
  b.setSize(-3, 5);
  EXPECT_TRUE(b.empty());
}

TEST(BitmapLayout, OwnCanvasFollowsMovesAndResizes) {
  Bitmap a(2, 2);
  a.canvas().brush.Color = static_cast<tk::TColor>(kInk);
  Bitmap b = std::move(a);
  b.setSize(5, 5);  // the canvas's clip must grow with it
  b.canvas().FillRect(Rect{0, 0, 5, 5});
  // The brush colour was set before the move and must travel with it. A clip still at 2 x 2 would
  // give 4 pixels, not 25.
  EXPECT_EQ(painted(b, kInk).size(), 25u);
  Bitmap c;
  c = std::move(b);
  c.canvas().brush.Color = tk::clWhite;
  c.canvas().FillRect(Rect{4, 4, 5, 5});
  EXPECT_EQ(c.pixel(4, 4), 0xFFFFFFu);
}

TEST(BitmapLayout, SamePixelsComparesSizeAndPixels) {
  Bitmap a = numbered(3, 3), b = numbered(3, 3);
  EXPECT_TRUE(a.samePixels(b));
  b.setPixel(2, 2, 0);
  EXPECT_FALSE(a.samePixels(b));
  // The 3 x 2 bitmap equals the first two rows of a, so only the size tells them apart.
  EXPECT_FALSE(a.samePixels(numbered(3, 2)));
}

TEST(Colours, SystemColoursResolveToTheClassicScheme) {
  struct Case {
    tk::TColor in;
    uint32_t out;
  };
  // The later cases are not named colours: a plain value passes through, 0x1FFFFFFF keeps its low
  // 24 bits, and system index 200 resolves to 0.
  for (const Case& k : {Case{tk::clBtnFace, 0xC0C0C0}, Case{tk::clWindow, 0xFFFFFF}, Case{tk::clWindowText, 0},
                        Case{tk::clHighlight, 0x6A240A}, Case{0x00C0A0A0, 0xC0A0A0},
                        Case{0x1FFFFFFF, 0xFFFFFF}, Case{tk::systemColor(200), 0}}) {
    EXPECT_EQ(tk::ColorToRGB(k.in), k.out) << std::hex << k.in;
  }
}

TEST(Rects, IntersectAndUnite) {
  const Rect a{0, 0, 10, 10}, b{5, -2, 15, 4}, far{20, 20, 30, 30}, none{};
  EXPECT_EQ(a.intersect(b), (Rect{5, 0, 10, 4}));
  EXPECT_TRUE(a.intersect(far).empty());
  EXPECT_EQ(a.unite(b), (Rect{0, -2, 15, 10}));
  EXPECT_EQ(a.unite(none), a);
  // An empty rectangle must not count as a point at the origin, or the result would start at (0,0)
  // instead of (20,20).
  EXPECT_EQ(none.unite(far), far);
}

TEST(Pictures, AssignCopiesTheGraphicAndNotifies) {
  tk::Picture source, copy;
  int notices = 0;
  copy.onChange = [&] { ++notices; };
  source.setIcon(numbered(2, 2));
  copy.Assign(source);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(copy.kind(), tk::GraphicKind::Icon);
  EXPECT_TRUE(copy.graphic().Transparent());
  // Replacing the source's graphic must neither change the copy nor call its onChange; the count
  // reaches 2 only through the empty assignment below.
  source.setBitmap(Bitmap(7, 7));  // the copy is its own
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_TRUE(copy.graphic().samePixels(numbered(2, 2)));
  tk::Picture empty;
  copy.Assign(empty);
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(notices, 2);
}

}  // namespace
