// Drawing helpers of the report's plots on its canvas: text with an anchor,
// tick steps that read well, a value axis with its grid, frames and legends.
// Platform-neutral: every pixel goes through report::Canvas.
#pragma once

#include <string>
#include <vector>

#include "report/canvas.h"
#include "report/report_plots.h"

namespace report {

// Shapes in one call each, on the canvas's path primitives.
void Clear(Canvas& c, Colour colour);
void FillRect(Canvas& c, const PlotRect& r, Colour colour, double alpha = 1.0);
void FillCircle(Canvas& c, double x, double y, double radius, Colour colour);
void StrokeRect(Canvas& c, const PlotRect& r, Colour colour, double width);
// Joined straight lines through the points; dashed 6 on, 4 off if asked.
void StrokeLine(Canvas& c, const std::vector<std::pair<double, double>>& points, Colour colour, double width,
                bool dashed = false);

// Text with its anchor: ax 0 left, 0.5 centre, 1 right of x; y is the middle of
// the line's capital letters.
void DrawText(Canvas& c, const std::string& text, double x, double y, double size, double ax, Colour colour,
              bool bold = false);
// Turned to read upwards, centred on (x, y).
void DrawTextUp(Canvas& c, const std::string& text, double x, double y, double size, Colour colour);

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
// A legend from (x, y), the middle of its first line, no wider than `width`:
// it wraps onto further lines `lineHeight` apart, at most `maxLines` of them;
// what does not fit is said as "und N weitere". Returns the lines used.
int DrawLegend(Canvas& c, const std::vector<LegendItem>& items, double x, double y, double width, int maxLines = 1,
               double lineHeight = 20);

// A number with a decimal comma and `decimals` places.
std::string GermanNumber(double v, int decimals);

}  // namespace report
