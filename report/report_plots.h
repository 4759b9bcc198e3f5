// The report's picture: the distribution of the hit times per player, the
// progress over the runs and the share of each error kind per run, drawn on
// the platform's canvas (report/canvas.h) into one picture.
#pragma once

#include <cstdint>
#include <string>

#include "report/statistics.h"
#include "toolkit/result/result.h"

namespace report {

struct PlotRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// Where the plots go: the rectangles are the areas inside the axes, where the
// data is drawn; titles, legends and tick labels lie outside them.
struct PlotLayout {
  int width = 0, height = 0;
  PlotRect histogram, progress, errors;
};

PlotLayout ReportLayout();

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};
// The n-th nickname's colour (in the summary's nickname order); repeats after eight.
Colour NicknameColour(size_t index);
Colour ErrorColour(Outcome kind);
inline constexpr Colour kBackground{255, 255, 255};

// Past this many runs a run panel shows bins of consecutive runs: per bin and
// player the median of the runs' medians and their quartiles.
inline constexpr size_t kMostRunSlots = 60;

class Canvas;
void DrawReport(Canvas& canvas, const Summary& summary, const PlotLayout& layout);

enum class PictureKind { kPng, kSvg };

// Writes the picture to `path`, drawn on the platform's canvas (through a temporary file beside it, so a
// failed write leaves an older picture whole); fails with the reason.
tk::Result<void> WriteReportPicture(const Summary& summary, const std::string& path, PictureKind kind);
inline tk::Result<void> WriteReportPng(const Summary& summary, const std::string& path) {
  return WriteReportPicture(summary, path, PictureKind::kPng);
}

}  // namespace report
