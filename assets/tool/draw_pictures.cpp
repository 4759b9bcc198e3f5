// Draws the thirteen pictures of the program from one description of the
// scene (scene.h) and writes them as BMP files, and the program's icon
// (ampelwache.ico, its lamps in four sizes):
//
//   draw_pictures OUTPUT_DIR [--preview PREVIEW_DIR]
//
// The output depends on nothing but this code, cairo and the font files: no
// clock, and the noise is seeded. Before writing, the pictures are checked
// against what the program relies on (key colours, the lamp pictures lining
// up with the board); a failed check writes nothing and exits with 1.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "assets/tool/board_scene.h"
#include "assets/tool/icon.h"
#include "assets/tool/picture_set.h"
#include "assets/tool/plate.h"
#include "assets/tool/preview.h"
#include "assets/tool/scene.h"
#include "assets/tool/text_pictures.h"
#include "assets/tool/type_face.h"

namespace draw {
namespace {

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("check failed: " + what);
}

tk::Bitmap Cut(const tk::Bitmap& from, const tk::Rect& r) {
  tk::Bitmap out(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.setPixel(x, y, from.pixel(r.Left + x, r.Top + y));
  return out;
}

// ---- One function a picture ----------------------------------------------

Picture BoardPicture() { return {"board.bmp", RenderBoard(BoardStates()), {}}; }

// The lamp switched from its state on the board, cut from a rendering of the
// whole scene so that it lines up with the board around the lamp.
Picture LampPicture(size_t index) {
  LampStates lit = BoardStates();
  lit[index] = !lit[index];
  return {kLamps[index].file, Cut(RenderBoard(lit), kLamps[index].cut), {}};
}

Picture SignPlatePicture() { return {"schild.bmp", DrawSignPlate(), {}}; }

Picture TextPicture(const draw::TextPicture& spec, const Fonts& fonts) {
  IndexedPicture p = DrawTextPicture(spec, fonts);
  return {spec.file, std::move(p.bitmap), std::move(p.palette)};
}

Picture ButtonPicture(bool pressed) { return {pressed ? "untent.bmp" : "obent.bmp", DrawButtonFace(pressed), {}}; }

// ---- What the program relies on ------------------------------------------

double EdgeX(double backX, double frontX, double y) {
  return backX + (frontX - backX) * (y - kTable.top) / (kTable.bottom - kTable.top);
}

// The table widens toward the front, so a row's pixel lies wholly inside
// when it is inside at the row's top, wholly outside when outside at its bottom.
bool WhollyInsideTable(int x, int y) {
  return y >= kTable.top && y + 1 <= kTable.bottom && x >= EdgeX(kTable.backLeft, kTable.frontLeft, y) &&
         x + 1 <= EdgeX(kTable.backRight, kTable.frontRight, y);
}
bool WhollyOutsideTable(int x, int y) {
  return y + 1 <= kTable.top || y >= kTable.bottom || x + 1 <= EdgeX(kTable.backLeft, kTable.frontLeft, y + 1) ||
         x >= EdgeX(kTable.backRight, kTable.frontRight, y + 1);
}

void CheckBoard(const tk::Bitmap& board) {
  Require(board.transparentColor() == kSurroundKey, "board key colour at the bottom left");
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const uint32_t c = board.pixel(x, y);
      if (WhollyOutsideTable(x, y)) Require(c == kSurroundKey, "surround at " + std::to_string(x) + "," + std::to_string(y));
      if (WhollyInsideTable(x, y)) Require(c != kSurroundKey, "table at " + std::to_string(x) + "," + std::to_string(y));
    }
  for (int y = kDisplayScreen.Top; y < kDisplayScreen.Bottom; ++y)
    for (int x = kDisplayScreen.Left; x < kDisplayScreen.Right; ++x) Require(board.pixel(x, y) == 0, "black screen");
}

// A lamp picture meets the board without a seam: its border ring equals the
// board, and it differs from the board somewhere inside.
void CheckLamp(const tk::Bitmap& board, const LampSpec& lamp, const tk::Bitmap& pic) {
  bool differs = false;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const bool same = pic.pixel(x, y) == board.pixel(lamp.cut.Left + x, lamp.cut.Top + y);
      const bool border = x < 2 || y < 2 || x >= pic.Width() - 2 || y >= pic.Height() - 2;
      if (border) Require(same, std::string(lamp.file) + " border at " + std::to_string(x) + "," + std::to_string(y));
      differs |= !same;
    }
  Require(differs, std::string(lamp.file) + " shows a change");
}

void CheckTextPicture(const Picture& p) {
  Require(p.bitmap.transparentColor() == kTextKey, p.file + " key colour");
  Require(p.palette.size() <= 256 && p.palette[0] == kTextKey, p.file + " palette");
}

// Transparent at the corners, opaque where each lamp glows.
void CheckIcon(const tk::IconImage& icon) {
  const std::string name = "icon " + std::to_string(icon.width);
  Require(icon.pixel(0, 0) >> 24 == 0 && icon.pixel(icon.width - 1, icon.height - 1) >> 24 == 0,
          name + " transparent corners");
  const int n = icon.width;
  for (auto [x, y] : {std::pair{0.3, 0.31}, {0.7, 0.31}, {0.21, 0.71}, {0.5, 0.71}, {0.79, 0.71}})
    Require(icon.pixel(static_cast<int>(x * n), static_cast<int>(y * n)) >> 24 == 0xFF, name + " opaque lamps");
}

void WriteFile(const std::string& dir, const std::string& file, const std::vector<uint8_t>& bytes) {
  const std::string path = dir + "/" + file;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteBmp(const std::string& dir, const Picture& p) { WriteFile(dir, p.file, tk::saveBmp(p.bitmap, p.palette)); }

int Run(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [--preview PREVIEW_DIR]\n", argv[0]);
    return 2;
  }
  const Fonts fonts(AW_SERIF_BOLD, AW_SANS_BOLD);
  PictureSet set;
  set.pictures.push_back(BoardPicture());
  const tk::Bitmap& board = set.pictures.front().bitmap;
  CheckBoard(board);
  for (size_t i = 0; i < kLamps.size(); ++i) {
    set.pictures.push_back(LampPicture(i));
    CheckLamp(set["board.bmp"], kLamps[i], set.pictures.back().bitmap);
  }
  set.pictures.push_back(SignPlatePicture());
  Require(set["schild.bmp"].transparentColor() == kSurroundKey, "sign plate key colour");
  for (const draw::TextPicture& spec : TextPictures()) {
    set.pictures.push_back(TextPicture(spec, fonts));
    CheckTextPicture(set.pictures.back());
  }
  set.pictures.push_back(ButtonPicture(false));
  set.pictures.push_back(ButtonPicture(true));

  std::vector<tk::IconImage> icon;
  for (int size : kIconSizes) {
    icon.push_back(DrawIcon(size));
    CheckIcon(icon.back());
  }

  for (const Picture& p : set.pictures) WriteBmp(argv[1], p);
  WriteFile(argv[1], "ampelwache.ico", tk::saveIco(icon));
  if (argc == 4) std::fputs(WritePreviews(argv[3], set, fonts).c_str(), stdout);
  return 0;
}

}  // namespace
}  // namespace draw

int main(int argc, char** argv) {
  try {
    return draw::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw_pictures: %s\n", e.what());
    return 1;
  }
}
