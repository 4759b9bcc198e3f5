// Prints, for each plot area of the report's picture, how many of its pixels
// (the frame left out) have each series colour: the nicknames' and the error
// kinds'. Two pictures of one record agree by their plot areas when these
// counts do, whichever library drew them.
//
//   e2e_report_areas PICTURE.png    lines "AREA COLOUR COUNT"
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "report/canvas.h"
#include "report/report_plots.h"
#include "report/trial_row.h"

namespace {

uint32_t Rgb(report::Colour c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

size_t Count(const report::RgbImage& image, const report::PlotRect& area, uint32_t colour) {
  size_t n = 0;
  for (int y = static_cast<int>(area.y) + 3; y < static_cast<int>(area.y + area.h) - 2; ++y)
    for (int x = static_cast<int>(area.x) + 3; x < static_cast<int>(area.x + area.w) - 2; ++x)
      if (image.at(x, y) == colour) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: e2e_report_areas PICTURE.png\n");
    return 2;
  }
  const auto image = report::ReadPng(argv[1]);
  const report::PlotLayout layout = report::ReportLayout();
  if (!image || image->width != layout.width || image->height != layout.height) {
    std::fprintf(stderr, "%s: no PNG of the report's size\n", argv[1]);
    return 1;
  }
  std::vector<std::pair<std::string, uint32_t>> colours;
  for (size_t i = 0; i < 8; ++i) colours.push_back({"nickname" + std::to_string(i), Rgb(report::NicknameColour(i))});
  for (report::Outcome kind : report::kErrorKinds)
    colours.push_back({std::string(report::OutcomeWord(kind)), Rgb(report::ErrorColour(kind))});
  const std::pair<const char*, report::PlotRect> areas[] = {
      {"histogram", layout.histogram}, {"progress", layout.progress}, {"errors", layout.errors}};
  for (const auto& [name, area] : areas)
    for (const auto& [colour, rgb] : colours)
      std::printf("%s %s %zu\n", name, colour.c_str(), Count(*image, area, rgb));
  report::ReleaseDrawingLibrary();
  return 0;
}
