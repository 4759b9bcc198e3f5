// The icon file: what is written reads back as it was, in the layout
// Windows reads (entry sizes, the doubled height, the AND mask), and a
// damaged file is refused rather than read into garbage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/icon_file.h"
#include "toolkit/types.h"

namespace {

// Every pixel its own colour and alpha, the left column wholly transparent.
tk::IconImage Gradient(int w, int h) {
  tk::IconImage image{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t alpha = x == 0 ? 0 : 1 + (x * 7 + y * 3) % 255;
      image.argb[static_cast<size_t>(y) * w + x] =
          alpha << 24 | static_cast<uint32_t>(x % 256) << 16 | static_cast<uint32_t>(y % 256) << 8 | ((x ^ y) & 0xFF);
    }
  return image;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(IconFile, ImagesReadBackAsWritten) {
  // 1 and 33: mask rows padded to a word; 256: written as 0 in its entry.
  const std::vector<tk::IconImage> images{Gradient(1, 1), Gradient(16, 16), Gradient(33, 33), Gradient(256, 256)};
  const std::vector<uint8_t> file = tk::saveIco(images);
  const std::vector<tk::IconImage> back = tk::loadIco(file.data(), file.size());
  ASSERT_EQ(back.size(), images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(back[i].width, images[i].width);
    EXPECT_EQ(back[i].height, images[i].height);
    EXPECT_TRUE(back[i].argb == images[i].argb) << images[i].width;
  }
}

TEST(IconFile, EntriesAreLaidOutAsWindowsReadsThem) {
  const tk::IconImage image = Gradient(33, 33);
  const std::vector<uint8_t> file = tk::saveIco({image, Gradient(256, 256)});
  EXPECT_EQ(file[2] | file[3] << 8, 1) << "type: icon";
  EXPECT_EQ(file[4] | file[5] << 8, 2) << "count";
  EXPECT_EQ(file[6], 33);
  EXPECT_EQ(file[6 + 16], 0) << "a 256-pixel entry is written as 0";
  EXPECT_EQ(file[12] | file[13] << 8, 32) << "bits a pixel";
  const size_t at = U32(file, 6 + 12);
  const std::vector<uint8_t> body = tk::saveIconImage(image);
  ASSERT_EQ(U32(file, 6 + 8), body.size());
  EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + static_cast<ptrdiff_t>(at)));
  EXPECT_EQ(U32(body, 0), 40u) << "BITMAPINFOHEADER";
  EXPECT_EQ(U32(body, 8), 66u) << "the height counts the colour rows and the mask's";
  // The bottom row comes first; its first pixel, the left column, is transparent.
  EXPECT_EQ(U32(body, 40), image.pixel(0, 32));
  // The mask: 33 pixels a row padded to 8 bytes; set exactly where alpha is 0.
  const size_t mask = 40 + 33 * 33 * 4;
  ASSERT_EQ(body.size(), mask + 33 * 8);
  for (int row = 0; row < 33; ++row) {
    EXPECT_EQ(body[mask + 8 * row], 0x80) << row;
    for (int k = 1; k < 8; ++k) EXPECT_EQ(body[mask + 8 * row + k], 0) << row;
  }
}

struct DamageCase {
  const char* name;
  size_t keep;  // the file cut to this many bytes (0: whole)
  size_t at;    // a byte changed (0: none)
  uint8_t value;
};

class IconFileDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(IconFileDamage, IsRefused) {
  std::vector<uint8_t> file = tk::saveIco({Gradient(16, 16), Gradient(32, 32)});
  const DamageCase& c = GetParam();
  if (c.at) file[c.at] = c.value;
  if (c.keep) file.resize(c.keep);
  EXPECT_THROW(tk::loadIco(file.data(), file.size()), tk::Error);
}

INSTANTIATE_TEST_SUITE_P(Cases, IconFileDamage,
                         testing::Values(DamageCase{"empty", 1, 0, 0}, DamageCase{"cursor", 0, 2, 2},
                                         DamageCase{"no_entries", 0, 4, 0}, DamageCase{"directory_cut", 20, 0, 0},
                                         DamageCase{"image_cut", 6 + 32 + 40 + 100, 0, 0},
                                         DamageCase{"offset_past_end", 0, 6 + 15, 0x7F},
                                         DamageCase{"size_unlike_entry", 0, 6 + 32 + 4, 17},
                                         DamageCase{"palette_image", 0, 6 + 32 + 14, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
