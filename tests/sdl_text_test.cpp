// Text of the SDL backend: the faces fontconfig gives for the program's font
// names, where text lands in its box, clipping, the code page, sizes.
#include <gtest/gtest.h>

#include <string>

#include "tests/case_name.h"
#include "toolkit/bitmap.h"
#include "toolkit/sdl/sdl_text.h"
#include "toolkit/types.h"

namespace {

using tk::Alignment;
using tk::Bitmap;
using tk::Layout;
using tk::Rect;

struct FaceCase {
  const char* name;
  bool bold;
  const char* family;
};

class Faces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(Faces, ResolveToTheirMetricTwins) {
  const FaceCase& c = GetParam();
  tk::FontFile f = tk::FindFontFile(c.name, c.bold);
  EXPECT_FALSE(f.path.empty()) << c.name;
  EXPECT_EQ(f.family, c.family) << c.name << " gave " << f.path;
  EXPECT_EQ(f.bold, c.bold) << c.name << " gave " << f.path;
}

INSTANTIATE_TEST_SUITE_P(Table, Faces,
                         ::testing::Values(FaceCase{"Arial", true, "Liberation Sans"},
                                           FaceCase{"Arial", false, "Liberation Sans"},
                                           FaceCase{"Times New Roman", true, "Liberation Serif"}),
    [](const auto& info) { return CaseName(std::string(info.param.name) + (info.param.bold ? " bold" : "")); });

constexpr uint32_t kPaper = 0x202020;
constexpr tk::TColor kInk = 0x00FFFF;  // yellow: red and green full, blue none

// The bounding box of the pixels that differ from the paper.
Rect Ink(const Bitmap& b) {
  Rect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.pixel(x, y) != kPaper) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

class TextDrawing : public ::testing::Test {
 protected:
  TextDrawing() : page(200, 80) {
    page.fill(kPaper);
    font.Name = "Arial";
    font.Bold = true;
    font.Height = -20;
    font.Color = kInk;
  }
  void draw(std::string_view text, Alignment a, Layout l, Rect clip = {0, 0, 200, 80}) {
    renderer.drawText(page, box, clip, font, text, a, l);
  }
  tk::SdlTextRenderer renderer;
  Bitmap page;
  tk::Font font;
  Rect box{20, 10, 180, 70};
};

TEST_F(TextDrawing, GlyphsAreInTheFontColourBlendedOverThePaper) {
  draw("Fehler", Alignment::Left, Layout::Top);
  int full = 0;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) {
      uint32_t p = page.pixel(x, y);
      if (p == kPaper) continue;
      // Anti-aliased edges lie between paper and ink: red and green rise
      // together, blue falls from the paper's towards none.
      EXPECT_EQ(tk::GetRValue(p), tk::GetGValue(p)) << x << "," << y;
      EXPECT_LE(tk::GetBValue(p), 0x20) << x << "," << y;
      if (p == static_cast<uint32_t>(kInk)) ++full;
    }
  EXPECT_GT(full, 50);  // bold strokes have solid cores
}

struct PlaceCase {
  Alignment align;
  Layout layout;
};

class Placement : public TextDrawing, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Placement, FollowsAlignmentAndLayoutInTheBox) {
  const PlaceCase& c = GetParam();
  tk::Point ext = renderer.textExtent(font, "999");
  draw("999", c.align, c.layout);
  Rect ink = Ink(page);
  ASSERT_FALSE(ink.empty());
  EXPECT_TRUE(box.intersect(ink) == ink) << "ink outside its box";
  // Where the text's own cell starts, as the alignment asks.
  int cellLeft = c.align == Alignment::Left     ? box.Left
                 : c.align == Alignment::Center ? box.Left + (box.Width() - ext.x) / 2
                                                : box.Right - ext.x;
  int cellTop = c.layout == Layout::Top      ? box.Top
                : c.layout == Layout::Center ? box.Top + (box.Height() - ext.y) / 2
                                             : box.Bottom - ext.y;
  // Glyphs sit inside their cell, a side bearing or the ascent's slack away.
  EXPECT_GE(ink.Left, cellLeft);
  EXPECT_LE(ink.Left, cellLeft + 4);
  EXPECT_LE(ink.Right, cellLeft + ext.x);
  EXPECT_GE(ink.Right, cellLeft + ext.x - 4);
  EXPECT_GE(ink.Top, cellTop);
  EXPECT_LE(ink.Bottom, cellTop + ext.y);
}

INSTANTIATE_TEST_SUITE_P(Table, Placement,
                         ::testing::Values(PlaceCase{Alignment::Left, Layout::Top},
                                           PlaceCase{Alignment::Center, Layout::Center},
                                           PlaceCase{Alignment::Right, Layout::Bottom},
                                           PlaceCase{Alignment::Right, Layout::Top},
                                           PlaceCase{Alignment::Left, Layout::Bottom}),
    [](const auto& info) { return CaseName("align " + std::to_string(static_cast<int>(info.param.align)) + " layout " +
                                  std::to_string(static_cast<int>(info.param.layout))); });

TEST_F(TextDrawing, NothingIsDrawnOutsideTheClip) {
  Rect clip{60, 0, 100, 80};
  draw("- - - Fehler - - -", Alignment::Center, Layout::Center, clip);
  Rect ink = Ink(page);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.Left, clip.Left);
  EXPECT_LE(ink.Right, clip.Right);
}

TEST_F(TextDrawing, TextHangingOffThePictureIsCutNotWrapped) {
  box = Rect{150, 50, 400, 200};
  draw("Ampelwache", Alignment::Left, Layout::Top);
  Rect ink = Ink(page);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.Left, 150);
  EXPECT_GE(ink.Top, 50);
}

TEST_F(TextDrawing, CodePageCharactersAreDrawnAsThemselves) {
  // A Windows-1252 byte passed on as it is would not be UTF-8 and draw nothing.
  draw("\xC4", Alignment::Left, Layout::Top);
  Rect umlaut = Ink(page);
  ASSERT_FALSE(umlaut.empty());
  page.fill(kPaper);
  draw("A", Alignment::Left, Layout::Top);
  Rect plain = Ink(page);
  ASSERT_FALSE(plain.empty());
  EXPECT_LT(umlaut.Top, plain.Top) << "the dots of the umlaut stand above the letter";
  EXPECT_EQ(umlaut.Bottom, plain.Bottom);
}

TEST_F(TextDrawing, EmptyTextDrawsNothing) {
  draw("", Alignment::Center, Layout::Center);
  EXPECT_TRUE(Ink(page).empty());
}

TEST(TextExtent, FollowsTextAndPixelSize) {
  tk::SdlTextRenderer r;
  tk::Font f;
  f.Name = "Times New Roman";
  f.Bold = true;
  f.Height = -15;
  tk::Point one = r.textExtent(f, "8");
  tk::Point three = r.textExtent(f, "888");
  EXPECT_GT(one.x, 0);
  EXPECT_EQ(three.x, 3 * one.x);  // digits have one width
  EXPECT_EQ(three.y, one.y);
  // A line is a little taller than the em.
  EXPECT_GE(one.y, 15);
  EXPECT_LE(one.y, 15 * 13 / 10);
  f.Height = -30;
  tk::Point big = r.textExtent(f, "888");
  EXPECT_NEAR(big.x, 2 * three.x, 3);
  EXPECT_NEAR(big.y, 2 * three.y, 3);
  EXPECT_EQ(r.textExtent(f, "").x, 0);
}

}  // namespace
