// Windows BMP files: the reader for the pictures the program carries and the
// writer the asset program uses.
//
// The reader trusts nothing in the file: every offset and size is checked
// against the bytes actually given before it is used, in 64-bit arithmetic, so
// a damaged or hostile file ends in tk::Error and never in a read out of bounds
// or an absurd allocation.
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "toolkit/bitmap.h"
#include "toolkit/little_endian.h"
#include "toolkit/types.h"

namespace tk {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint32_t kCompressionNone = 0;   // BI_RGB
// Far above any picture the program uses, far below what would overflow the
// int arithmetic of tk::Bitmap.
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxPixels = int64_t{1} << 26;

[[noreturn]] void Malformed(const std::string& why) { throw Error("Unlesbare BMP-Datei: " + why); }

// A file row: bits per pixel times width, padded to whole 32-bit words.
uint64_t FileRowBytes(int64_t width, int bitsPerPixel) {
  return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32) * 4;
}

}  // namespace

Bitmap loadBmp(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kFileHeaderSize + kInfoHeaderSize) Malformed("zu kurz");
  if (bytes[0] != 'B' || bytes[1] != 'M') Malformed("keine BMP-Kennung");
  const uint64_t pixelOffset = U32(bytes + 10);

  const uint8_t* info = bytes + kFileHeaderSize;
  const uint32_t infoSize = U32(info);
  // Later header versions (V4, V5) begin with the same fields; the older
  // 12-byte core header has other ones and is not supported.
  if (infoSize < kInfoHeaderSize) Malformed("unbekannter Kopf");
  if (kFileHeaderSize + static_cast<uint64_t>(infoSize) > size) Malformed("Kopf abgeschnitten");

  const int64_t width = S32(info + 4);
  const int64_t rawHeight = S32(info + 8);
  const uint16_t planes = U16(info + 12);
  const int bitsPerPixel = U16(info + 14);
  const uint32_t compression = U32(info + 16);
  const uint32_t colorsUsed = U32(info + 32);

  if (planes != 1) Malformed("Ebenenzahl");
  if (bitsPerPixel != 8 && bitsPerPixel != 24) Malformed("Farbtiefe " + std::to_string(bitsPerPixel));
  if (compression != kCompressionNone) Malformed("komprimiert");
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0) Malformed("leere Gr\xF6\xDF" "e");
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) Malformed("zu gro\xDF");

  // The palette follows the info header; four bytes an entry (blue, green, red, unused).
  uint32_t palette[256] = {};
  uint64_t paletteEntries = 0;
  if (bitsPerPixel == 8) {
    paletteEntries = colorsUsed == 0 ? 256 : colorsUsed;
    if (paletteEntries > 256) Malformed("Palette zu gro\xDF");
    const uint64_t paletteStart = kFileHeaderSize + static_cast<uint64_t>(infoSize);
    if (paletteStart + 4 * paletteEntries > size) Malformed("Palette abgeschnitten");
    for (uint64_t i = 0; i < paletteEntries; ++i) {
      const uint8_t* e = bytes + paletteStart + 4 * i;
      palette[i] = static_cast<uint32_t>(e[2]) | (static_cast<uint32_t>(e[1]) << 8) | (static_cast<uint32_t>(e[0]) << 16);
    }
  }

  const uint64_t rowBytes = FileRowBytes(width, bitsPerPixel);
  if (pixelOffset < kFileHeaderSize + kInfoHeaderSize) Malformed("Bilddaten im Kopf");
  if (pixelOffset > size || rowBytes * static_cast<uint64_t>(height) > size - pixelOffset) Malformed("Bilddaten abgeschnitten");

  Bitmap bmp(static_cast<int>(width), static_cast<int>(height));
  for (int64_t y = 0; y < height; ++y) {
    const int64_t fileRow = topDown ? y : height - 1 - y;
    const uint8_t* src = bytes + pixelOffset + static_cast<uint64_t>(fileRow) * rowBytes;
    uint8_t* dst = bmp.scanLine(static_cast<int>(y));
    if (bitsPerPixel == 24) {
      std::memcpy(dst, src, static_cast<size_t>(3 * width));
      continue;
    }
    for (int64_t x = 0; x < width; ++x) {
      const uint8_t index = src[x];
      if (index >= paletteEntries) Malformed("Farbindex au\xDF" "erhalb der Palette");
      const uint32_t c = palette[index];
      dst[3 * x] = GetBValue(c);
      dst[3 * x + 1] = GetGValue(c);
      dst[3 * x + 2] = GetRValue(c);
    }
  }
  bmp.setSourceBitsPerPixel(bitsPerPixel);
  return bmp;
}

std::vector<uint8_t> saveBmp(const Bitmap& bmp, const std::vector<uint32_t>& palette) {
  if (bmp.empty()) throw Error("Leeres Bild kann nicht gespeichert werden");
  if (palette.size() > 256) throw Error("Palette mit mehr als 256 Farben");
  const bool indexed = !palette.empty();
  const int bitsPerPixel = indexed ? 8 : 24;
  const int width = bmp.Width();
  const int height = bmp.Height();

  std::unordered_map<uint32_t, uint8_t> indexOf;
  for (size_t i = 0; i < palette.size(); ++i) indexOf.emplace(palette[i] & 0xFFFFFF, static_cast<uint8_t>(i));

  const uint64_t rowBytes = FileRowBytes(width, bitsPerPixel);
  const uint64_t paletteBytes = 4 * palette.size();
  const uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + paletteBytes;
  const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(height);
  const uint64_t fileSize = pixelOffset + imageBytes;
  if (fileSize > std::numeric_limits<uint32_t>::max()) throw Error("Bild zu gro\xDF f\xFCr eine BMP-Datei");

  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(fileSize));
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(fileSize));
  Put32(out, 0);  // reserved
  Put32(out, static_cast<uint32_t>(pixelOffset));

  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: bottom row first, as most readers expect
  Put16(out, 1);                              // planes
  Put16(out, static_cast<uint32_t>(bitsPerPixel));
  Put32(out, kCompressionNone);
  Put32(out, static_cast<uint32_t>(imageBytes));
  Put32(out, 2835);  // 72 dots per inch, in dots per metre
  Put32(out, 2835);
  Put32(out, static_cast<uint32_t>(palette.size()));
  Put32(out, 0);  // all colours important

  for (uint32_t c : palette) {
    out.push_back(GetBValue(c));
    out.push_back(GetGValue(c));
    out.push_back(GetRValue(c));
    out.push_back(0);
  }

  for (int y = height - 1; y >= 0; --y) {
    const size_t rowStart = out.size();
    if (indexed) {
      for (int x = 0; x < width; ++x) {
        const auto found = indexOf.find(bmp.pixel(x, y));
        if (found == indexOf.end())
          throw Error("Farbe des Punktes (" + std::to_string(x) + ", " + std::to_string(y) + ") fehlt in der Palette");
        out.push_back(found->second);
      }
    } else {
      const uint8_t* row = bmp.scanLine(y);
      out.insert(out.end(), row, row + 3 * width);
    }
    out.resize(rowStart + static_cast<size_t>(rowBytes), 0);
  }
  return out;
}

}  // namespace tk
