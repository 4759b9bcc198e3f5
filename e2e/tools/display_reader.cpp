// Reads the board's display from a screenshot: which caption the result label
// (Label1) and the average label (Label2) show, or that a label is hidden.
//
// Reading text off the screen needs the glyphs as this machine renders them,
// so each candidate caption is drawn with the same text renderer, font and
// colour over the board picture and compared with the screenshot pixel for
// pixel. Only exact matches count: a caption that is drawn wrongly, misplaced
// or in another colour reads as unknown.
//
//   display_reader SHOT.ppm     prints two lines: Label1's caption, Label2's
//                               caption; "<hidden>" or "<unknown>" otherwise
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "toolkit/bitmap.h"
#include "toolkit/canvas.h"
#include "toolkit/types.h"
#ifdef _WIN32
#include "toolkit/win32/win32_text.h"
using MachineText = tk::GdiTextRenderer;
#else
#include "toolkit/sdl/sdl_text.h"
using MachineText = tk::SdlTextRenderer;
#endif

namespace {

constexpr int kBoardW = 701, kBoardH = 385;
constexpr int kLabelW = 69, kLabelH = 21;

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first
};

std::optional<Shot> ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  Shot shot;
  int maxval = 0;
  if (!(in >> magic >> shot.width >> shot.height >> maxval) || magic != "P6") return std::nullopt;
  in.get();
  size_t samples = static_cast<size_t>(shot.width) * shot.height * 3;
  size_t bytesPer = maxval > 255 ? 2 : 1;
  std::vector<uint8_t> raw(samples * bytesPer);
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) return std::nullopt;
  shot.rgb.resize(samples);
  for (size_t i = 0; i < samples; ++i) shot.rgb[i] = raw[i * bytesPer];  // high byte of 16-bit samples
  return shot;
}

struct LabelSpec {
  tk::Rect box;  // screen coordinates
  tk::Font font;
};

// Whether the screen rows [top, bottom) of the box match bitmap `drawn`, which
// holds the board area (board coordinates).
bool Matches(const Shot& shot, const tk::Bitmap& drawn, int boardLeft, int boardTop, const tk::Rect& box, int top,
             int bottom) {
  for (int y = top; y < bottom; ++y) {
    const uint8_t* line = drawn.scanLine(y - boardTop);
    for (int x = box.Left; x < box.Right; ++x) {
      const uint8_t* s = &shot.rgb[3 * (static_cast<size_t>(y) * shot.width + x)];
      const uint8_t* d = line + 3 * (x - boardLeft);
      if (s[0] != d[2] || s[1] != d[1] || s[2] != d[0]) return false;
    }
  }
  return true;
}

// The caption among the candidates that reproduces rows [top, bottom) of the
// label's box exactly; the first candidate, "", stands for a hidden label.
std::optional<std::string> Read(const Shot& shot, const tk::Bitmap& board, tk::TextRenderer& text,
                                const LabelSpec& label, int boardLeft, int boardTop, int top, int bottom,
                                const std::vector<std::string>& candidates) {
  tk::Rect boardBox{label.box.Left - boardLeft, label.box.Top - boardTop, label.box.Right - boardLeft,
                    label.box.Bottom - boardTop};
  for (const std::string& caption : candidates) {
    tk::Bitmap drawn(board);
    text.drawText(drawn, boardBox, boardBox, label.font, caption, tk::Alignment::Center, tk::Layout::Center);
    if (Matches(shot, drawn, boardLeft, boardTop, label.box, top, bottom)) return caption;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: display_reader SHOT.ppm\n";
    return 2;
  }
  std::optional<Shot> shot = ReadPpm(argv[1]);
  if (!shot || shot->width < kBoardW || shot->height < kBoardH) {
    std::cerr << "display_reader: cannot read " << argv[1] << " as a screen-sized PPM\n";
    return 2;
  }
  int boardLeft = (shot->width - kBoardW) / 2;
  int boardTop = (shot->height - kBoardH) / 2;
  int labelLeft = (shot->width - kLabelW) / 2 + 2;

  tk::Bitmap board;
  try {
    board = assets::LoadPicture("board.bmp");
  } catch (const tk::Error& e) {
    std::cerr << "display_reader: " << e.what() << "\n";
    return 2;
  }

  LabelSpec result{{labelLeft, boardTop + 285, labelLeft + kLabelW, boardTop + 285 + kLabelH},
                   tk::Font{"Arial", -15, true, static_cast<tk::TColor>(0x0333A3)}};
  LabelSpec average{{labelLeft, boardTop + 305, labelLeft + kLabelW, boardTop + 305 + kLabelH},
                    tk::Font{"Arial", -17, true, static_cast<tk::TColor>(0x033CC0)}};

  std::vector<std::string> numbers{""};
  for (int n = 0; n <= 1100; ++n) numbers.push_back(std::to_string(n));
  std::vector<std::string> results = numbers;
  results.insert(results.begin() + 1, {"Fehler", "- - -"});

  MachineText text;
  // The labels overlap in one row (Label2 paints over Label1 there); read each
  // from the rows that are its alone.
  auto first = Read(*shot, board, text, result, boardLeft, boardTop, result.box.Top, average.box.Top, results);
  auto second = Read(*shot, board, text, average, boardLeft, boardTop, result.box.Bottom, average.box.Bottom, numbers);
  for (const auto& caption : {first, second}) {
    if (!caption)
      std::cout << "<unknown>\n";
    else if (caption->empty())
      std::cout << "<hidden>\n";
    else
      std::cout << *caption << "\n";
  }
  return 0;
}
