// Drawing helpers of the report's plots: text set in Liberation Sans, tick
// steps that read well, and a value axis with its grid.
#pragma once

#include <string>
#include <vector>

#include "report/canvas.h"
#include "report/report_plots.h"

namespace report {

void SetColour(Canvas& c, Colour colour, double alpha = 1.0);

// Text with its anchor: ax 0 left, 0.5 centre, 1 right of x; y is the middle of
// the line's capital letters.
void DrawText(Canvas& c, const std::string& text, double x, double y, double size, double ax, bool bold = false);
void DrawTextUp(Canvas& c, const std::string& text, double x, double y, double size);  // rotated, centred
double TextWidth(Canvas& c, const std::string& text, double size, bool bold = false);

// 1, 2 or 5 times a power of ten, so that `range` spans about `ticks` steps.
double NiceStep(double range, int ticks);

struct ValueAxis {
  double lo = 0, hi = 1, step = 1;
  double toY(const PlotRect& area, double v) const { return area.y + area.h - (v - lo) / (hi - lo) * area.h; }
};
// An axis from lo (or below) to hi (or above) on whole steps.
ValueAxis MakeValueAxis(double lo, double hi, int ticks);

// Grid lines, tick labels on the left and the rotated axis title.
void DrawValueAxis(Canvas& c, const PlotRect& area, const ValueAxis& axis, const std::string& title,
                   const std::string& unitSuffix);
// The frame around a plot area.
void DrawFrame(Canvas& c, const PlotRect& area);

struct LegendItem {
  std::string label;
  Colour colour;
  bool dot = false;  // a dot instead of a square
};
// A legend in one line from (x, y), the middle of the line.
void DrawLegend(Canvas& c, const std::vector<LegendItem>& items, double x, double y);

// A number with a decimal comma and `decimals` places.
std::string GermanNumber(double v, int decimals);

}  // namespace report
