// GDI text into the toolkit's bitmaps: the code page at the edge, the faces,
// the colour, the alignment and the clip.
#include <gtest/gtest.h>

#include "toolkit/bitmap.h"
#include "toolkit/platform/wide_text_win32.h"
#include "toolkit/win32/win32_text.h"

namespace {

// Used by two suites that read bytes differently: as Windows-1252 in CodePage and as UTF-8 in
// Utf8Wide.
struct WideCase {
  const char* name;
  std::string bytes;
  std::wstring wide;
};

class CodePage : public ::testing::TestWithParam<WideCase> {};

TEST_P(CodePage, Windows1252BytesBecomeTheirCharacters) {
  EXPECT_EQ(tk::Cp1252ToWide(GetParam().bytes), GetParam().wide);
}

// The bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1, so Euro and
// CapitalYDiaeresis would fail if each byte were simply widened: 0x80 has to become U+20AC. From
// 0xA0 up the values agree, as 0xE4 and U+00E4 do.
INSTANTIATE_TEST_SUITE_P(Table, CodePage,
                         ::testing::Values(WideCase{"Ascii", "Fehler", L"Fehler"},
                                           WideCase{"Euro", "\x80", L"\u20AC"},
                                           WideCase{"SmallAUmlaut", "\xE4", L"\u00E4"},
                                           WideCase{"SharpS", "\xDF", L"\u00DF"},
                                           WideCase{"CapitalYDiaeresis", "\x9F", L"\u0178"},
                                           WideCase{"MiddleDotAndNoBreakSpace", "\xB7\xA0", L"\u00B7\u00A0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Paths and messages outside the board are UTF-8 and cross to the wide
// calls both ways; a character outside the machine's code page survives.
class Utf8Wide : public ::testing::TestWithParam<WideCase> {};

// The way back is compared with the original bytes, so a character that was replaced or dropped on
// the way shows up.
TEST_P(Utf8Wide, ConvertsBothWays) {
  EXPECT_EQ(tk::Utf8ToWide(GetParam().bytes), GetParam().wide);
  EXPECT_EQ(tk::WideToUtf8(GetParam().wide), GetParam().bytes);
}

// The literals are split after some escapes because a hex escape takes in every hex digit that
// follows: the f of "fung" would otherwise become part of \xBC. The Surrogates case needs two
// wchar_t on Windows, since U+1F6A6 is stored as D83D DEA6.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Wide,
                         ::testing::Values(WideCase{"Empty", "", L""},
                                           WideCase{"Path", "Z:\\tmp\\Pr\xC3\xBC" "fung \xC3\xA4.csv",
                                                    L"Z:\\tmp\\Pr\u00FCfung \u00E4.csv"},
                                           WideCase{"OutsideCp1252", "\xE2\x82\xAC \xC5\x81\xC3\xB3" "d\xC5\xBA",
                                                    L"\u20AC \u0141\u00F3d\u017A"},
                                           WideCase{"Surrogates", "\xF0\x9F\x9A\xA6", L"\U0001F6A6"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The byte 0xFF never occurs in UTF-8. It has to cost one replacement character and leave its
// neighbours alone, so the b after it must survive.
TEST(Utf8WideInvalid, AnInvalidSequenceBecomesTheReplacementCharacter) {
  std::wstring wide = tk::Utf8ToWide("a\xFF" "b");
  EXPECT_EQ(wide, L"a\uFFFDb");
}

tk::Font DisplayFont(const char* face = "Arial", tk::TColor color = tk::clRed) {
  return tk::Font{face, -15, true, color};
}

// The bounding box of every pixel that is not black.
tk::Rect Ink(const tk::Bitmap& b) {
  // Starts inside out, with Left and Top at the far edges, so the first pixel found sets all four
  // sides. Right and Bottom are exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}. An
  // all-black bitmap leaves the box inside out.
  tk::Rect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.pixel(x, y) != 0) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r;
}

TEST(GdiText, ExtentGrowsWithTheTextAndEmptyTextHasTheLineHeight) {
  tk::GdiTextRenderer text;
  tk::Point fehler = text.textExtent(DisplayFont(), "Fehler");
  tk::Point feh = text.textExtent(DisplayFont(), "Feh");
  EXPECT_GT(feh.x, 0);
  EXPECT_GT(fehler.x, feh.x);
  // An empty caption still takes up a full line, so a layout built on the height does not collapse
  // when the text is empty.
  EXPECT_EQ(text.textExtent(DisplayFont(), "").y, fehler.y);
  EXPECT_EQ(text.textExtent(DisplayFont(), "").x, 0);
}

TEST(GdiText, DrawsInTheFontsColourAntialiased) {
  tk::GdiTextRenderer text;
  tk::Bitmap b(120, 40);
  tk::Rect box{0, 0, 120, 40};
  text.drawText(b, box, box, DisplayFont("Arial", tk::clRed), "Fehler", tk::Alignment::Center, tk::Layout::Center);
  int full = 0, partial = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      uint32_t p = b.pixel(x, y);
      // Untouched background is skipped, so the two counters see only pixels the text has drawn:
      // full red is 0xFF, and an edge blended with black lies between 1 and 0xFE.
      if (p == 0) continue;
      // Red over black: no green or blue ever comes in.
      ASSERT_EQ(p & 0xFFFF00u, 0u) << "at " << x << "," << y;
      (p == 0xFF ? full : partial)++;
    }
  EXPECT_GT(full, 20);
  EXPECT_GT(partial, 20) << "no anti-aliased edge";
}

TEST(GdiText, CentredInItsBoxAndClipped) {
  tk::GdiTextRenderer text;
  tk::Bitmap b(200, 60);
  tk::Rect box{0, 0, 200, 60};
  text.drawText(b, box, box, DisplayFont("Arial", tk::clWhite), "999", tk::Alignment::Center, tk::Layout::Center);
  tk::Rect ink = Ink(b);
  // The centring sums below mean nothing without ink, so a blank bitmap stops the test here.
  ASSERT_FALSE(ink.empty());
  // Left + Right is twice the middle of the ink, so it is compared with 200, twice the box's
  // middle of 100. The tolerance of 3 allows the ink to be one and a half pixels off.
  EXPECT_LE(std::abs((ink.Left + ink.Right) - 200), 3);
  EXPECT_LE(std::abs((ink.Top + ink.Bottom) - 60), 5);

  tk::Bitmap clipped(200, 60);
  tk::Rect left{0, 0, 100, 60};
  // The box stays the full width and only the clip is halved. Text centred in the clip instead of
  // the box would move towards x = 50, and its left edge would no longer match the unclipped one.
  text.drawText(clipped, box, left, DisplayFont("Arial", tk::clWhite), "999", tk::Alignment::Center,
                tk::Layout::Center);
  tk::Rect inkLeft = Ink(clipped);
  EXPECT_LE(inkLeft.Right, 100);
  EXPECT_EQ(inkLeft.Left, ink.Left);
}

TEST(GdiText, TimesNewRomanIsASerifFaceNotArial) {
  tk::GdiTextRenderer text;
  tk::Bitmap sans(120, 40), serif(120, 40);
  tk::Rect box{0, 0, 120, 40};
  // Both drawings share text, size, colour and position, so the face is the only thing that can
  // make them differ. If one face stood in for both, the bitmaps would be equal.
  text.drawText(sans, box, box, DisplayFont("Arial", tk::clWhite), "Il", tk::Alignment::Left, tk::Layout::Top);
  text.drawText(serif, box, box, DisplayFont("Times New Roman", tk::clWhite), "Il", tk::Alignment::Left,
                tk::Layout::Top);
  EXPECT_FALSE(sans.samePixels(serif));
}

}  // namespace
