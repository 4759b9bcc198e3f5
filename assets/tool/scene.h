// The one description of the scene every picture is drawn from: sizes,
// places and colours that the program relies on, and the look around them.
#pragma once

#include <array>

#include "assets/tool/raster.h"
#include "toolkit/types.h"

namespace draw {

// Where the program shows the pictures. Soft edges are blended toward what
// lies behind them on a reference screen; the gradient shifts a little with
// the screen height, which only the outermost edge pixels see.
inline constexpr int kReferenceScreenWidth = 1024;
inline constexpr int kReferenceScreenHeight = 768;
inline const Rgb kScreenTop = Byte(160, 160, 192);
inline const Rgb kScreenBottom = Byte(0, 0, 32);
inline const Rgb kListTop = Byte(192, 160, 160);
inline const Rgb kListBottom = Byte(80, 32, 32);
inline constexpr int kListHeight = 422;

// The key colour of the board and the sign plate: their plain surround.
inline constexpr uint32_t kSurroundKey = 0x5E433E;  // red 62, green 67, blue 94
inline constexpr uint32_t kTextKey = 0x000000;

// The board: a table top in perspective, narrower at the back.
inline constexpr int kBoardWidth = 701;
inline constexpr int kBoardHeight = 385;
struct Trapezoid {
  double top, bottom;            // y of the back edge and just below the front row
  double backLeft, backRight;    // x at the back edge (right edge just outside)
  double frontLeft, frontRight;  // x at the front edge
};
inline constexpr Trapezoid kTable{2, 385, 87, 613, 1, 700};
// Where the table's side edges meet: the scene's vanishing point.
double VanishingY();

// The display at the front: black screen in a metal frame (pixel rectangles,
// right and bottom just outside).
inline constexpr tk::Rect kDisplayFrame{270, 265, 433, 346};
inline constexpr tk::Rect kDisplayScreen{305, 282, 397, 329};

enum class LampId { Red, Green, Yellow1, Yellow2, Yellow3 };

struct LampHue {
  Rgb litCore, litGlass, litRim;  // the bulb glowing: centre, body, edge
  Rgb darkGlass, darkRim;         // the bulb unlit
  Rgb glow;                       // light spilled around a lit bulb
};

struct LampSpec {
  LampId id;
  const char* file;      // the picture that shows this lamp switched
  tk::Rect cut;          // its place on the board
  bool litOnBoard;       // the board shows it lit (only the red lamp)
  LampHue hue;
};

inline const LampHue kRedHue{Byte(255, 236, 214), Byte(246, 42, 28), Byte(150, 0, 4),
                             Byte(92, 16, 16), Byte(34, 2, 4), Byte(255, 40, 20)};
inline const LampHue kGreenHue{Byte(232, 255, 224), Byte(38, 222, 72), Byte(0, 112, 30),
                               Byte(14, 70, 32), Byte(2, 24, 10), Byte(40, 255, 80)};
inline const LampHue kYellowHue{Byte(255, 255, 226), Byte(255, 206, 26), Byte(186, 118, 0),
                                Byte(124, 84, 8), Byte(44, 26, 2), Byte(255, 210, 40)};

inline const std::array<LampSpec, 5> kLamps{{
    {LampId::Red, "rotd.bmp", tk::Bounds(150, 3, 82, 102), true, kRedHue},
    {LampId::Green, "gruen.bmp", tk::Bounds(474, 3, 80, 100), false, kGreenHue},
    {LampId::Yellow1, "gelb1.bmp", tk::Bounds(103, 108, 91, 126), false, kYellowHue},
    {LampId::Yellow2, "gelb2.bmp", tk::Bounds(305, 106, 91, 128), false, kYellowHue},
    {LampId::Yellow3, "gelb3.bmp", tk::Bounds(513, 110, 94, 123), false, kYellowHue},
}};

// The lit glow fades out this many pixels inside the lamp's rectangle, so
// the pictures meet the board without a seam.
inline constexpr int kGlowMargin = 3;

// The board's place on the reference screen, and the colour behind a board pixel there.
int ReferenceBoardLeft();
int ReferenceBoardTop();
Rgb ScreenBehindBoard(int boardY);

// The sign plate of the title, drawn centred on the board area.
inline constexpr int kPlateWidth = 301;
inline constexpr int kPlateHeight = 153;
inline constexpr tk::Rect kPlateWindow{75, 35, 226, 126};
inline constexpr int kPlateBoardX = (kBoardWidth - kPlateWidth) / 2;
inline constexpr int kPlateBoardY = (kBoardHeight - kPlateHeight) / 2;

// The pictures of text: 8 bits per pixel, black background as the key.
struct TextPicture {
  const char* file;
  const char* text;  // UTF-8
  int width, height;
  Rgb face, shadow;
  tk::Point shadowOffset;  // where the shadow lies from the letters
  Rgb behind;              // the colour it is shown on
};
const std::array<TextPicture, 4>& TextPictures();

// The delete button of the best list.
inline constexpr int kButtonWidth = 133;
inline constexpr int kButtonHeight = 36;
inline constexpr int kButtonListTop = 361;

// The labels the program draws on the pictures (used by the preview only).
inline const Rgb kEntryText = Byte(245, 71, 88);
inline const Rgb kEntryShadow = Byte(91, 0, 0);

}  // namespace draw
