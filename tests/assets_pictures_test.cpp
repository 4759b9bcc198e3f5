// The pictures the program carries: sizes, depths and key colours the screen
// code relies on, the lamp pictures lining up with the board, the board's
// geometry, and text pictures that blend into the gradient behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/pictures.h"
#include "toolkit/bitmap.h"
#include "toolkit/icon_resource.h"
#include "toolkit/types.h"

namespace {

constexpr uint32_t kSurround = 0x5E433E;  // red 62, green 67, blue 94
constexpr uint32_t kBlack = 0x000000;

double Luma(uint32_t c) { return 0.299 * tk::GetRValue(c) + 0.587 * tk::GetGValue(c) + 0.114 * tk::GetBValue(c); }

int FileBitsPerPixel(const std::string& name) {
  const auto bytes = assets::Find(name);
  return bytes.size() < 30 ? -1 : bytes[28] | bytes[29] << 8;
}

struct PictureCase {
  const char* file;
  int width, height, bitsPerPixel;
  bool keyed;  // drawn with its bottom-left colour left out
  uint32_t key;
};

class Picture : public testing::TestWithParam<PictureCase> {};

TEST_P(Picture, HasItsSizeDepthAndKey) {
  const PictureCase& c = GetParam();
  const tk::Bitmap pic = assets::LoadPicture(c.file);
  EXPECT_EQ(pic.Width(), c.width);
  EXPECT_EQ(pic.Height(), c.height);
  EXPECT_EQ(FileBitsPerPixel(c.file), c.bitsPerPixel);
  EXPECT_EQ(pic.bitsPerPixel(), c.bitsPerPixel);
  if (c.keyed) {
    EXPECT_EQ(pic.transparentColor(), c.key);
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, Picture,
                         testing::Values(PictureCase{"board.bmp", 701, 385, 24, true, kSurround},
                                         PictureCase{"rotd.bmp", 82, 102, 24, false, 0},
                                         PictureCase{"gruen.bmp", 80, 100, 24, false, 0},
                                         PictureCase{"gelb1.bmp", 91, 126, 24, false, 0},
                                         PictureCase{"gelb2.bmp", 91, 128, 24, false, 0},
                                         PictureCase{"gelb3.bmp", 94, 123, 24, false, 0},
                                         PictureCase{"schild.bmp", 301, 153, 24, true, kSurround},
                                         PictureCase{"nik.bmp", 300, 31, 8, true, kBlack},
                                         PictureCase{"zeich.bmp", 146, 23, 8, true, kBlack},
                                         PictureCase{"exis.bmp", 516, 25, 8, true, kBlack},
                                         PictureCase{"bestenliste.bmp", 141, 25, 8, true, kBlack},
                                         PictureCase{"obent.bmp", 133, 36, 24, false, 0},
                                         PictureCase{"untent.bmp", 133, 36, 24, false, 0}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(Assets, UnknownPictureIsAnError) {
  EXPECT_THROW(assets::LoadPicture("nicht_da.bmp"), tk::Error);
  EXPECT_THROW(assets::LoadPicture(""), tk::Error);
}

// ---- The board ------------------------------------------------------------

// The table top: x 87 .. 612 at its back row (y 2), x 1 .. 699 at the front (y 384).
double LeftEdge(double y) { return 87 + (1.0 - 87) * (y - 2) / 383; }
double RightEdge(double y) { return 613 + (700.0 - 613) * (y - 2) / 383; }

class Board : public testing::Test {
 protected:
  // Decoded once for the suite; the embedded bytes never change.
  static const tk::Bitmap& board() {
    static const tk::Bitmap decoded = assets::LoadPicture("board.bmp");
    return decoded;
  }
};

TEST_F(Board, SurroundIsExactlyTheKeyOutsideTheTable) {
  // Rows above the back edge, and each row's pixels left and right of the
  // edges with a pixel to spare for the soft edge.
  for (int y : {0, 1})
    for (int x = 0; x < 701; ++x) ASSERT_EQ(board().pixel(x, y), kSurround) << x << "," << y;
  for (int y = 2; y < 385; ++y) {
    for (int x = 0; x + 1 < LeftEdge(y + 1); ++x) ASSERT_EQ(board().pixel(x, y), kSurround) << x << "," << y;
    for (int x = static_cast<int>(std::ceil(RightEdge(y + 1))); x < 701; ++x)
      ASSERT_EQ(board().pixel(x, y), kSurround) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{0, 0}, {700, 0}, {0, 384}, {700, 384}, {80, 2}, {620, 2}})
    EXPECT_EQ(board().pixel(x, y), kSurround) << x << "," << y;
}

TEST_F(Board, NoTablePixelIsTheKey) {
  int inside = 0;
  for (int y = 2; y < 385; ++y)
    for (int x = static_cast<int>(std::ceil(LeftEdge(y))); x + 1 <= RightEdge(y); ++x, ++inside)
      ASSERT_NE(board().pixel(x, y), kSurround) << x << "," << y;
  EXPECT_GT(inside, 200000);  // the whole top was looked at
  // The back row spans the whole given width.
  EXPECT_NE(board().pixel(87, 2), kSurround);
  EXPECT_NE(board().pixel(612, 2), kSurround);
  EXPECT_NE(board().pixel(1, 384), kSurround);
  EXPECT_NE(board().pixel(699, 384), kSurround);
}

TEST_F(Board, DisplayScreenIsBlackInsideAMetalFrame) {
  for (int y = 282; y <= 328; ++y)
    for (int x = 305; x <= 396; ++x) ASSERT_EQ(board().pixel(x, y), kBlack) << x << "," << y;
  // The frame around it is light metal, not wood and not screen.
  for (auto [x, y] : {std::pair{275, 300}, {427, 300}, {350, 270}, {350, 340}}) {
    const uint32_t c = board().pixel(x, y);
    EXPECT_GT(Luma(c), 90) << x << "," << y;
    EXPECT_LT(std::abs(tk::GetRValue(c) - tk::GetBValue(c)), 40) << x << "," << y;
  }
}

TEST_F(Board, TableIsDarkRedWood) {
  double r = 0, g = 0, b = 0, lo = 255, hi = 0;
  int n = 0;
  for (int y = 240; y < 262; ++y)
    for (int x = 120; x < 580; ++x, ++n) {
      const uint32_t c = board().pixel(x, y);
      r += tk::GetRValue(c), g += tk::GetGValue(c), b += tk::GetBValue(c);
      lo = std::min(lo, Luma(c)), hi = std::max(hi, Luma(c));
    }
  EXPECT_GT(r / n, 2 * (g / n));
  EXPECT_GT(r / n, 2 * (b / n));
  EXPECT_LT(Luma(static_cast<uint32_t>(r / n) | static_cast<uint32_t>(g / n) << 8 | static_cast<uint32_t>(b / n) << 16),
            90);
  EXPECT_GT(hi - lo, 10);  // grain, not a flat colour
}

// ---- The lamp pictures ----------------------------------------------------

struct LampCase {
  const char* file;
  int left, top;
  bool lit;         // the picture shows the lamp lit (else the board does)
  int red, green;   // which channels the lit glow raises (1) or not (0)
};

class Lamp : public testing::TestWithParam<LampCase> {};

// The pixels of the picture that differ from the board there.
struct Difference {
  int count = 0;
  int nearestEdge = 1 << 20;  // closest distance of a differing pixel to the picture's edge
  double lumaPic = 0, lumaBoard = 0, redRise = 0, greenRise = 0, blueRise = 0;
};

Difference Compare(const tk::Bitmap& board, const tk::Bitmap& pic, int left, int top) {
  Difference d;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const uint32_t p = pic.pixel(x, y), b = board.pixel(left + x, top + y);
      if (p == b) continue;
      ++d.count;
      d.nearestEdge = std::min({d.nearestEdge, x, y, pic.Width() - 1 - x, pic.Height() - 1 - y});
      d.lumaPic += Luma(p);
      d.lumaBoard += Luma(b);
      d.redRise += tk::GetRValue(p) - tk::GetRValue(b);
      d.greenRise += tk::GetGValue(p) - tk::GetGValue(b);
      d.blueRise += tk::GetBValue(p) - tk::GetBValue(b);
    }
  return d;
}

TEST_P(Lamp, LinesUpWithTheBoardAroundTheLamp) {
  const LampCase& c = GetParam();
  const tk::Bitmap board = assets::LoadPicture("board.bmp");
  const tk::Bitmap pic = assets::LoadPicture(c.file);
  const Difference d = Compare(board, pic, c.left, c.top);
  // A band two pixels wide along the picture's edges is the board itself, so
  // the picture shows no seam; the switched lamp and its glow lie inside.
  EXPECT_GE(d.nearestEdge, 2);
  EXPECT_GT(d.count, pic.Width() * pic.Height() / 4);
}

TEST_P(Lamp, ShowsTheLampInTheOtherState) {
  const LampCase& c = GetParam();
  const tk::Bitmap board = assets::LoadPicture("board.bmp");
  const tk::Bitmap pic = assets::LoadPicture(c.file);
  Difference d = Compare(board, pic, c.left, c.top);
  ASSERT_GT(d.count, 0);
  // Seen from the lit side: where the lamp glows, it is brighter.
  const double sign = c.lit ? 1 : -1;
  EXPECT_GT(sign * (d.lumaPic - d.lumaBoard) / d.count, 20);
  const double red = sign * d.redRise / d.count, green = sign * d.greenRise / d.count,
               blue = sign * d.blueRise / d.count;
  EXPECT_EQ(red > blue + 15, c.red == 1) << "red " << red << " blue " << blue;
  EXPECT_EQ(green > blue + 15, c.green == 1) << "green " << green << " blue " << blue;
}

TEST_P(Lamp, StandsWhollyOnTheTable) {
  // Lamp pictures are drawn opaque over the board, so no pixel of theirs may
  // be the surround, which only the key makes disappear.
  const LampCase& c = GetParam();
  const tk::Bitmap pic = assets::LoadPicture(c.file);
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) ASSERT_NE(pic.pixel(x, y), kSurround) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Assets, Lamp,
                         testing::Values(LampCase{"rotd.bmp", 150, 3, false, 1, 0},
                                         LampCase{"gruen.bmp", 474, 3, true, 0, 1},
                                         LampCase{"gelb1.bmp", 103, 108, true, 1, 1},
                                         LampCase{"gelb2.bmp", 305, 106, true, 1, 1},
                                         LampCase{"gelb3.bmp", 513, 110, true, 1, 1}),
                         [](const testing::TestParamInfo<LampCase>& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

// ---- The sign plate -------------------------------------------------------

TEST(SignPlate, MetalWithAWindowDarkTopLeftLightBottomRight) {
  const tk::Bitmap plate = assets::LoadPicture("schild.bmp");
  for (auto [x, y] : {std::pair{0, 0}, {300, 0}, {300, 152}, {150, 0}, {150, 152}})
    EXPECT_EQ(plate.pixel(x, y), kSurround) << x << "," << y;
  // The lobes reach out to both sides at mid height.
  EXPECT_NE(plate.pixel(8, 76), kSurround);
  EXPECT_NE(plate.pixel(292, 76), kSurround);
  // Light metal around the window.
  EXPECT_GT(Luma(plate.pixel(150, 20)), 150);
  EXPECT_GT(Luma(plate.pixel(55, 100)), 150);
  // The window's gradient, and no key colour inside it.
  EXPECT_LT(Luma(plate.pixel(82, 42)) + 60, Luma(plate.pixel(218, 118)));
  for (int y = 36; y < 125; ++y)
    for (int x = 76; x < 225; ++x) ASSERT_NE(plate.pixel(x, y), kSurround);
}

// ---- The text pictures ----------------------------------------------------

struct TextCase {
  const char* file;
  int minInkWidth;  // the line of text spans at least this much
};

class TextPicture : public testing::TestWithParam<TextCase> {};

TEST_P(TextPicture, HasOnlyTheBackgroundBlackInItsPalette) {
  const auto bytes = assets::Find(GetParam().file);
  ASSERT_GT(bytes.size(), 54u);
  const uint32_t colors = bytes[46] | bytes[47] << 8 | bytes[48] << 16 | static_cast<uint32_t>(bytes[49]) << 24;
  const uint32_t entries = colors == 0 ? 256 : colors;
  ASSERT_LE(54 + 4 * entries, bytes.size());
  int blacks = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const auto* e = bytes.data() + 54 + 4 * i;
    blacks += e[0] == 0 && e[1] == 0 && e[2] == 0;
  }
  EXPECT_EQ(blacks, 1);
}

TEST_P(TextPicture, EdgesBlendTowardTheBackdropNotTowardBlack) {
  const tk::Bitmap pic = assets::LoadPicture(GetParam().file);
  int left = pic.Width(), right = -1;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const uint32_t c = pic.pixel(x, y);
      auto isKey = [&](int nx, int ny) {
        return nx >= 0 && ny >= 0 && nx < pic.Width() && ny < pic.Height() && pic.pixel(nx, ny) == kBlack;
      };
      if (c == kBlack) continue;
      left = std::min(left, x), right = std::max(right, x);
      if (isKey(x - 1, y) || isKey(x + 1, y) || isKey(x, y - 1) || isKey(x, y + 1)) {
        ASSERT_GT(Luma(c), 25) << "dark fringe at " << x << "," << y;
      }
    }
  EXPECT_GE(right - left + 1, GetParam().minInkWidth);
}

INSTANTIATE_TEST_SUITE_P(Assets, TextPicture,
                         testing::Values(TextCase{"nik.bmp", 220}, TextCase{"zeich.bmp", 110},
                                         TextCase{"exis.bmp", 420}, TextCase{"bestenliste.bmp", 110}),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(TextPicture, FacesHaveTheirColours) {
  struct Face {
    const char* file;
    bool redMost, greenHigh;
  };
  // Pink-red prompt and hint, yellow message, green list title.
  for (const Face& f : {Face{"nik.bmp", true, false}, Face{"zeich.bmp", true, false}, Face{"exis.bmp", false, true},
                        Face{"bestenliste.bmp", false, true}}) {
    const tk::Bitmap pic = assets::LoadPicture(f.file);
    uint32_t brightest = 0;
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x)
        if (Luma(pic.pixel(x, y)) > Luma(brightest)) brightest = pic.pixel(x, y);
    EXPECT_EQ(tk::GetRValue(brightest) > 2 * tk::GetGValue(brightest), f.redMost) << f.file;
    EXPECT_EQ(tk::GetGValue(brightest) > 200, f.greenHigh) << f.file;
  }
}

// ---- The delete button ----------------------------------------------------

struct FaceStats {
  double topRow, bottomRow;  // brightness just inside the top and bottom edges
  int calmRowSpread;         // largest colour change along a row in the caption area
  double red, green, blue;
};

FaceStats Measure(const tk::Bitmap& face) {
  FaceStats s{0, 0, 0, 0, 0, 0};
  auto rowLuma = [&](int y) {
    double sum = 0;
    for (int x = 10; x < 123; ++x) sum += Luma(face.pixel(x, y));
    return sum / 113;
  };
  s.topRow = rowLuma(2);
  s.bottomRow = rowLuma(33);
  int n = 0;
  for (int y = 6; y < 30; ++y) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int x = 8; x < 125; ++x, ++n) {
      const uint32_t c = face.pixel(x, y);
      const int ch[3] = {tk::GetRValue(c), tk::GetGValue(c), tk::GetBValue(c)};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], ch[k]), hi[k] = std::max(hi[k], ch[k]);
      s.red += ch[0], s.green += ch[1], s.blue += ch[2];
    }
    for (int k = 0; k < 3; ++k) s.calmRowSpread = std::max(s.calmRowSpread, hi[k] - lo[k]);
  }
  s.red /= n, s.green /= n, s.blue /= n;
  return s;
}

TEST(DeleteButton, DarkRedFacesWithACalmMiddle) {
  const FaceStats raised = Measure(assets::LoadPicture("obent.bmp"));
  const FaceStats pressed = Measure(assets::LoadPicture("untent.bmp"));
  for (const FaceStats& s : {raised, pressed}) {
    EXPECT_GT(s.red, 2 * s.green);
    EXPECT_GT(s.red, 2 * s.blue);
    EXPECT_LT(s.red, 180);
    EXPECT_LE(s.calmRowSpread, 6);
  }
  // Raised: lit from above; pressed: the top edge lies in shadow.
  EXPECT_GT(raised.topRow, raised.bottomRow + 20);
  EXPECT_LT(pressed.topRow, pressed.bottomRow);
}

}  // namespace

// One copy of the icon file in the program, byte for byte: the executable's
// icon resource where it has one (Windows, for Explorer), else the embedded
// file. Both at once would carry it twice.
TEST(ProgramIcon, IsOneCopyOfTheIconFile) {
  std::ifstream in(AMPELWACHE_SOURCE_DIR "/assets/ampelwache.ico", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 6u);
  const std::vector<uint8_t> resource = tk::ExecutableIconFile();
  const std::span<const unsigned char> embedded = assets::Find("ampelwache.ico");
  EXPECT_NE(resource.empty(), embedded.empty()) << "resource " << resource.size() << ", embedded " << embedded.size();
  if (resource.empty()) {
    EXPECT_EQ(std::vector<uint8_t>(embedded.begin(), embedded.end()), file);
  } else {
    EXPECT_EQ(resource, file);
  }
}

// The program's icon: every size Explorer and the window managers ask for,
// transparent around the plate, and each lamp in its place and colour (a
// file read upside down or a size mixed up shows here).
TEST(ProgramIcon, HoldsTheLampsInEverySize) {
  const std::vector<tk::IconImage> icon = assets::ProgramIcon();
  std::vector<int> sizes;
  for (const tk::IconImage& image : icon) sizes.push_back(image.width);
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
  struct Lamp {
    const char* name;
    double x, y;
    bool red, green;  // the channels that glow (yellow: both)
  };
  // Below each lamp's glowing core, where the glass shows its colour.
  const Lamp lamps[] = {{"red", 0.3, 0.39, true, false},
                        {"green", 0.7, 0.39, false, true},
                        {"yellow left", 0.21, 0.77, true, true},
                        {"yellow middle", 0.5, 0.77, true, true},
                        {"yellow right", 0.79, 0.77, true, true}};
  for (const tk::IconImage& image : icon) {
    const int n = image.width;
    SCOPED_TRACE(n);
    ASSERT_EQ(image.height, n);
    for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}})
      EXPECT_EQ(image.pixel(x, y) >> 24, 0u) << "corner " << x << "," << y;
    for (const Lamp& lamp : lamps) {
      const uint32_t p = image.pixel(static_cast<int>(lamp.x * n), static_cast<int>(lamp.y * n));
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      EXPECT_EQ(p >> 24, 0xFFu) << lamp.name;
      EXPECT_EQ(r > b + 80, lamp.red) << lamp.name << " " << std::hex << p;
      EXPECT_EQ(g > b + 80, lamp.green) << lamp.name << " " << std::hex << p;
    }
  }
}
