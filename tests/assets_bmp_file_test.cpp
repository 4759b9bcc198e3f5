// Reading and writing BMP files: what the writer produces reads back the same,
// and damaged files end in tk::Error, never in a crash or a read out of bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/types.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, as BMP fields are; the caller keeps all four bytes inside the buffer.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Width 5 makes every row need padding: 15 bytes of 24-bit pixels, 5 of 8-bit.
tk::Bitmap Sample(int width = 5, int height = 3) {
  // Red follows x and green follows y, so no two pixels are alike and a swapped row or column
  // shows. At 5 x 3 red ends at 170 and blue goes down to 78, both within a byte.
  tk::Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.setPixel(x, y, tk::RGB(10 + 40 * x, 20 * y, 200 - 30 * x - y));
  return b;
}

tk::Bitmap Load(const Bytes& b) { return tk::loadBmp(b.data(), b.size()); }

TEST(BmpFile, TwentyFourBitRoundTripKeepsEveryPixel) {
  const tk::Bitmap in = Sample();
  const Bytes file = tk::saveBmp(in);
  // The pixels start at 54: a file header of 14 bytes and an info header of 40.
  ASSERT_EQ(file.size(), 54u + 3 * 16u);  // rows of 15 bytes padded to 16
  const tk::Bitmap out = Load(file);
  EXPECT_EQ(out.Width(), 5);
  EXPECT_EQ(out.Height(), 3);
  EXPECT_EQ(out.bitsPerPixel(), 24);
  EXPECT_TRUE(out.samePixels(in));
}

TEST(BmpFile, EightBitRoundTripKeepsPaletteColours) {
  const std::vector<uint32_t> palette{0x000000, 0x5847F5, 0x00FFFF};
  tk::Bitmap in(5, 2);
  for (int x = 0; x < 5; ++x) {
    in.setPixel(x, 0, palette[x % 3]);
    in.setPixel(x, 1, palette[(x + 1) % 3]);
  }
  const Bytes file = tk::saveBmp(in, palette);
  // Byte 28 is the low byte of the bits per pixel; passing a palette makes the writer choose 8.
  EXPECT_EQ(file[28], 8);
  const tk::Bitmap out = Load(file);
  EXPECT_EQ(out.bitsPerPixel(), 8);
  EXPECT_TRUE(out.samePixels(in));
}

TEST(BmpFile, WriterRefusesColoursMissingFromThePalette) {
  tk::Bitmap in(2, 2);
  in.fill(0x123456);
  EXPECT_THROW(tk::saveBmp(in, {0x000000, 0xFFFFFF}), tk::Error);
  // The colour is in this palette, so only its size can be the reason: 257 entries are one more
  // than a byte can index.
  EXPECT_THROW(tk::saveBmp(in, std::vector<uint32_t>(257, 0x123456)), tk::Error);
}

TEST(BmpFile, BottomUpFileHasItsLastRowOnTop) {
  Bytes file = tk::saveBmp(Sample());
  // The writer stores bottom-up: the first stored row is the picture's bottom row.
  const tk::Bitmap out = Load(file);
  // Row 2 is the bottom row of three. The file holds a pixel as blue, green, red, while a colour
  // value has red in its lowest byte, hence the reversed order.
  EXPECT_EQ(out.pixel(0, 2), (static_cast<uint32_t>(file[54 + 2]) | file[54 + 1] << 8 | file[54] << 16));
}

TEST(BmpFile, TopDownFileReadsRowsInStoredOrder) {
  const tk::Bitmap in = Sample();
  Bytes file = tk::saveBmp(in);
  // Turn the file into a top-down one: negative height, rows reversed.
  Put32(file, 22, static_cast<uint32_t>(-3));
  // A copy, because reversing in place would overwrite rows still to be read.
  Bytes rows(file.begin() + 54, file.end());
  for (int r = 0; r < 3; ++r) std::memcpy(file.data() + 54 + 16 * r, rows.data() + 16 * (2 - r), 16);
  const tk::Bitmap out = Load(file);
  EXPECT_EQ(out.Height(), 3);
  EXPECT_TRUE(out.samePixels(in));
}

TEST(BmpFile, EightBitWithoutColourCountUsesAFullPalette) {
  tk::Bitmap in(3, 1);
  std::vector<uint32_t> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i * 0x010101);
  in.setPixel(0, 0, palette[0]);
  // Indexes 200 and 255 lie far up the palette, so reading too few entries would show.
  in.setPixel(1, 0, palette[200]);
  in.setPixel(2, 0, palette[255]);
  Bytes file = tk::saveBmp(in, palette);
  Put32(file, 46, 0);  // "all 256"
  EXPECT_TRUE(Load(file).samePixels(in));
}

// A valid 8-bit file with a palette of four colours, 5 x 3 pixels.
Bytes SmallIndexed() {
  // Each row is 5 index bytes padded to 8, so the pixels take the last 24 bytes of the file. The
  // damage cases count on this.
  tk::Bitmap in(5, 3);
  const std::vector<uint32_t> palette{0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) in.setPixel(x, y, palette[(x + y) % 4]);
  return tk::saveBmp(in, palette);
}

TEST(BmpFile, EveryTruncationIsAnError) {
  for (const Bytes& whole : {tk::saveBmp(Sample()), SmallIndexed()}) {
    // Stops one byte short of the whole file. That last byte is only row padding in both files,
    // yet its absence must be an error too.
    for (size_t n = 0; n < whole.size(); ++n) {
      const Bytes cut(whole.begin(), whole.begin() + n);
      EXPECT_THROW(Load(cut), tk::Error) << "cut to " << n << " of " << whole.size() << " bytes";
    }
  }
}

// The length is not zero, so the null pointer itself has to be noticed.
TEST(BmpFile, NullInputIsAnError) { EXPECT_THROW(tk::loadBmp(nullptr, 100), tk::Error); }

struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
};

class DamagedFile : public testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsAnError) {
  // Built anew for each case, so damage never adds up.
  Bytes file = SmallIndexed();
  GetParam().apply(file);
  EXPECT_THROW(Load(file), tk::Error);
}

// Offsets patched: 10 pixel start, 14 header size, 18 width, 22 height, 26 planes, 28 bits per
// pixel, 30 compression, 46 colour count. Width 9 needs rows of 12 bytes, 36 in all, and height 4
// needs 32, where the file has 24. The most negative height has no positive 32-bit counterpart,
// and 0x10000 squared is 0 in 32 bits. The last case hits the first pixel of the last stored row,
// not padding, with index 4 where 3 is the highest.
INSTANTIATE_TEST_SUITE_P(
    BmpFile, DamagedFile,
    testing::Values(
        Damage{"wrong magic", [](Bytes& b) { b[0] = 'P'; }},
        Damage{"core header", [](Bytes& b) { Put32(b, 14, 12); }},
        Damage{"header longer than the file", [](Bytes& b) { Put32(b, 14, 0x7FFFFFF0); }},
        Damage{"zero width", [](Bytes& b) { Put32(b, 18, 0); }},
        Damage{"negative width", [](Bytes& b) { Put32(b, 18, static_cast<uint32_t>(-5)); }},
        Damage{"zero height", [](Bytes& b) { Put32(b, 22, 0); }},
        Damage{"most negative height", [](Bytes& b) { Put32(b, 22, 0x80000000u); }},
        Damage{"huge width", [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); }},
        Damage{"huge height", [](Bytes& b) { Put32(b, 22, 0x7FFFFFFF); }},
        Damage{"huge both", [](Bytes& b) { Put32(b, 18, 0x10000); Put32(b, 22, 0x10000); }},
        Damage{"wider than the data", [](Bytes& b) { Put32(b, 18, 9); }},
        Damage{"taller than the data", [](Bytes& b) { Put32(b, 22, 4); }},
        Damage{"two planes", [](Bytes& b) { Put16(b, 26, 2); }},
        Damage{"16 bits per pixel", [](Bytes& b) { Put16(b, 28, 16); }},
        Damage{"32 bits per pixel", [](Bytes& b) { Put16(b, 28, 32); }},
        Damage{"1 bit per pixel", [](Bytes& b) { Put16(b, 28, 1); }},
        Damage{"run-length compressed", [](Bytes& b) { Put32(b, 30, 1); }},
        Damage{"palette over 256", [](Bytes& b) { Put32(b, 46, 257); }},
        Damage{"palette past the end", [](Bytes& b) { Put32(b, 46, 255); }},
        Damage{"pixels past the end", [](Bytes& b) { Put32(b, 10, static_cast<uint32_t>(b.size()) - 4); }},
        Damage{"pixel offset beyond the file", [](Bytes& b) { Put32(b, 10, 0xFFFFFF00u); }},
        Damage{"pixel offset inside the header", [](Bytes& b) { Put32(b, 10, 20); }},
        Damage{"index beyond the palette", [](Bytes& b) { b[b.size() - 8] = 4; }}),
    [](const testing::TestParamInfo<Damage>& info) {
      // Test names may hold only letters, digits and underscores, so "zero width" becomes
      // "zero_width". The texts must stay distinct after this replacement, since names within a
      // suite have to be unique.
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
