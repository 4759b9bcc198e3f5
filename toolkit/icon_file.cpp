/*
 * Writes and reads icon files whose images are 32-bit DIBs. saveIco first encodes the images with
 * saveIconImage, because the directory in front of them needs their sizes and offsets. loadIco
 * walks the same layout back, checking each length before it reads the bytes behind it, and throws
 * an Error with a German message on a mismatch.
 */
#include "toolkit/icon_file.h"

#include <string>

#include "toolkit/little_endian.h"
#include "toolkit/types.h"

namespace tk {

namespace {

constexpr size_t kDirSize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kHeaderSize = 40;


// Mask rows are padded to whole 32-bit words.
size_t MaskRowBytes(int width) { return static_cast<size_t>((width + 31) / 32) * 4; }

[[noreturn]] void Malformed(const std::string& why) { throw Error("Unlesbare Icon-Datei: " + why); }

// A side has to fit the directory's single byte, where 0 stands for 256, and the pixel count must
// match because saveIconImage reads every pixel of width times height.
void CheckSize(const IconImage& image) {
  if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256 ||
      image.argb.size() != static_cast<size_t>(image.width) * image.height)
    throw Error(
        "Icon-Bild mit falscher Gr\xF6\xDF"
        "e");
}

}  // namespace

std::vector<uint8_t> saveIconImage(const IconImage& image) {
  CheckSize(image);
  const int w = image.width, h = image.height;
  const size_t maskRow = MaskRowBytes(w);
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + static_cast<size_t>(w) * h * 4 + maskRow * h);
  Put32(out, kHeaderSize);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(2 * h));  // the colour rows and the mask's
  Put16(out, 1);                             // planes
  Put16(out, 32);                            // bits a pixel
  Put32(out, 0);                             // BI_RGB
  Put32(out, static_cast<uint32_t>(static_cast<size_t>(w) * h * 4 + maskRow * h));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  // A DIB of positive height is stored bottom row first.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) Put32(out, image.pixel(x, y));  // B, G, R, A in memory
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    // A mask bit is set only where alpha is 0, with the leftmost pixel in the highest bit: x = 10
    // is bit 0x20 of byte 1. The padding bits stay 0.
    for (int x = 0; x < w; ++x)
      if ((image.pixel(x, y) >> 24) == 0) row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<uint8_t> saveIco(const std::vector<IconImage>& images) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const IconImage& image : images) bodies.push_back(saveIconImage(image));
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(images.size()));
  // The data begins right after the directory: with two 16x16 images the first lies at 6 + 2 * 16
  // = 38, and its 40 + 1024 + 64 = 1128 bytes put the second at 1166.
  size_t offset = kDirSize + kEntrySize * images.size();
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<uint8_t>(images[i].width & 0xFF));  // 256 is written as 0
    out.push_back(static_cast<uint8_t>(images[i].height & 0xFF));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(bodies[i].size()));
    Put32(out, static_cast<uint32_t>(offset));
    offset += bodies[i].size();
  }
  for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<IconImage> loadIco(const uint8_t* bytes, size_t size) {
  // The size is tested first, so a buffer shorter than the directory header is not read.
  if (size < kDirSize || U16(bytes) != 0 || U16(bytes + 2) != 1) Malformed("kein Icon-Verzeichnis");
  const size_t count = U16(bytes + 4);
  if (count == 0 || size < kDirSize + kEntrySize * count) Malformed("Verzeichnis unvollst\xE4ndig");
  std::vector<IconImage> images;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes + kDirSize + kEntrySize * i;
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const size_t length = U32(e + 8), offset = U32(e + 12);
    const std::string which = "Bild " + std::to_string(i + 1);
    // offset is compared before size - offset is formed, so the difference cannot wrap, and no sum
    // of the two file values is needed that could overflow.
    if (offset > size || length > size - offset)
      Malformed(which +
                " au\xDF"
                "erhalb der Datei");
    const uint8_t* p = bytes + offset;
    const size_t pixels = static_cast<size_t>(w) * h * 4;
    if (length < kHeaderSize || U32(p) != kHeaderSize) Malformed(which + " ist kein DIB");
    if (static_cast<int>(U32(p + 4)) != w || static_cast<int>(U32(p + 8)) != 2 * h || U16(p + 14) != 32 ||
        U32(p + 16) != 0)
      Malformed(which +
                " ist kein 32-Bit-Bild der Gr\xF6\xDF"
                "e seines Eintrags");
    // The mask has to be present but is not read, as transparency comes from the alpha byte. A
    // 32x32 image needs 40 + 4096 + 128 = 4264 bytes; a longer entry is accepted.
    if (length < kHeaderSize + pixels + MaskRowBytes(w) * h) Malformed(which + " unvollst\xE4ndig");
    IconImage image{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    const uint8_t* row = p + kHeaderSize;
    // Rows come bottom first in the file, so y runs down to put the top row at the start of argb.
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x, row += 4) image.argb[static_cast<size_t>(y) * w + x] = U32(row);
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace tk
