// Which window visuals the Present presenter writes itself, in which layout,
// and what the others are told (the machine check prints it).
#include <gtest/gtest.h>

#include <string>

#include "tests/case_name.h"
#include "toolkit/sdl/present_format.h"

namespace {

using tk::WindowVisual;

// Channel masks of an 8-8-8 pixel. Together they fill bits 0 to 23, just the 24 bits of the depth,
// so the top byte of a 32-bit pixel belongs to no channel.
constexpr uint32_t kRed8 = 0xFF0000, kGreen8 = 0x00FF00, kBlue8 = 0x0000FF;
// Ten bits a channel: red in bits 20 to 29, green in 10 to 19, blue in 0 to 9. Bits 30 and 31 stay
// unused.
constexpr uint32_t kRed10 = 0x3FF00000, kGreen10 = 0x000FFC00, kBlue10 = 0x000003FF;

struct FormatCase {
  const char* name;
  WindowVisual visual;
  // Doubles as the switch between the two halves of the test. Otherwise it is the whole message,
  // compared letter for letter, so rewording it in the presenter means changing it here too.
  const char* why;  // nullptr where Present takes the window
};

class PresentFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PresentFormat, TakesTrueColourOf24And30BitsInTheVisualsOwnLayout) {
  const FormatCase& c = GetParam();
  tk::Result<tk::PixelLayout> layout = tk::PresentLayoutFor(c.visual);
  if (c.why) {
    // Stops the test here if a layout came back, since the next line reads the error.
    ASSERT_FALSE(layout.ok());
    EXPECT_EQ(std::string(layout.error().what()), c.why);
    return;
  }
  ASSERT_TRUE(layout.ok()) << layout.error().what();
  // Four bytes even at depth 24, because a visual is taken only with 32 bits a pixel.
  EXPECT_EQ(layout->bytesPerPixel, 4);
  EXPECT_EQ(layout->red, c.visual.red);
  EXPECT_EQ(layout->green, c.visual.green);
  EXPECT_EQ(layout->blue, c.visual.blue);
  // The bits above the depth are in no colour mask, and the layout must not claim them as alpha.
  EXPECT_EQ(layout->alpha, 0u);
  EXPECT_EQ(layout->msbFirst, c.visual.msbFirst);
}

// The visual's values are filled by position: the second is the depth the messages quote, the
// third the bits a pixel takes. The depth message also answers a palette, a 24-bit pixel and a
// pixel size of 0, so it can name 24 or 30. The channel message needs a fitting depth and size
// first: 0xFF000000 reaches bits 30 and 31, beyond depth 30; 0xFFFF00 shares 0x00FF00 with green;
// and a mask of 0 has no bits.
INSTANTIATE_TEST_SUITE_P(
    Visuals, PresentFormat,
    ::testing::Values(
        FormatCase{"24 bits", {true, 24, 32, kRed8, kGreen8, kBlue8, false}, nullptr},
        FormatCase{"24 bits, blue high, most significant byte first", {true, 24, 32, kBlue8, kGreen8, kRed8, true},
                   nullptr},
        FormatCase{"30 bits", {true, 30, 32, kRed10, kGreen10, kBlue10, false}, nullptr},
        FormatCase{"30 bits, most significant byte first", {true, 30, 32, kRed10, kGreen10, kBlue10, true}, nullptr},
        FormatCase{"16 bits", {true, 16, 16, 0xF800, 0x07E0, 0x001F, false},
                   "das Fenster hat Farbtiefe 16, Present wird hier nur bei 24 und 30 Bit genutzt"},
        FormatCase{"32 bits with alpha", {true, 32, 32, kRed8, kGreen8, kBlue8, false},
                   "das Fenster hat Farbtiefe 32, Present wird hier nur bei 24 und 30 Bit genutzt"},
        FormatCase{"a palette", {false, 24, 32, 0, 0, 0, false},
                   "das Fenster hat Farbtiefe 24, Present wird hier nur bei 24 und 30 Bit genutzt"},
        // Three bytes a pixel: the frames are written one 32-bit word a pixel.
        FormatCase{"24 bits packed", {true, 24, 24, kRed8, kGreen8, kBlue8, false},
                   "das Fenster hat Farbtiefe 24, Present wird hier nur bei 24 und 30 Bit genutzt"},
        FormatCase{"no pixmap format", {true, 30, 0, kRed10, kGreen10, kBlue10, false},
                   "das Fenster hat Farbtiefe 30, Present wird hier nur bei 24 und 30 Bit genutzt"},
        FormatCase{"30 bits with 8-bit masks above the depth", {true, 30, 32, 0xFF000000, kGreen8, kBlue8, false},
                   "die Farbkanäle des Fensters passen nicht zu seiner Farbtiefe 30"},
        FormatCase{"overlapping channels", {true, 24, 32, 0xFFFF00, kGreen8, kBlue8, false},
                   "die Farbkanäle des Fensters passen nicht zu seiner Farbtiefe 24"},
        FormatCase{"a channel without bits", {true, 24, 32, kRed8, 0, kBlue8, false},
                   "die Farbkanäle des Fensters passen nicht zu seiner Farbtiefe 24"}),
    [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
