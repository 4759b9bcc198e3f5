/*
 * Draws the parts that plots share, built up from canvas paths to shapes, then text, axes and
 * legends. The shape helpers set their colour, and any line width, anew on each call, so callers
 * need not restore those. MakeValueAxis() fixes range and step; DrawValueAxis() then walks the
 * steps and places them with toY(), which data must also use to line up with the grid.
 */
#include "report/plot_canvas.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace report {
namespace {

constexpr Colour kInk{40, 40, 40};
constexpr Colour kGrid{225, 225, 225};
constexpr double kLegendFont = 15;

// The 22 is the label's distance from the item's left edge in DrawLegend(); both must change
// together, or items overlap or wrap at the wrong place.
double ItemWidth(Canvas& c, const LegendItem& item) { return 22 + c.textWidth(item.label, kLegendFont, false); }

}  // namespace

void Clear(Canvas& c, Colour colour) {
  c.setColour(colour, 1.0);
  c.paint();
}

void FillRect(Canvas& c, const PlotRect& r, Colour colour, double alpha) {
  c.setColour(colour, alpha);
  c.rectangle(r.x, r.y, r.w, r.h);
  c.fill();
}

void FillCircle(Canvas& c, double x, double y, double radius, Colour colour) {
  c.setColour(colour, 1.0);
  c.circle(x, y, radius);
  c.fill();
}

void StrokeRect(Canvas& c, const PlotRect& r, Colour colour, double width) {
  c.setColour(colour, 1.0);
  c.setLineWidth(width);
  c.rectangle(r.x, r.y, r.w, r.h);
  c.stroke();
}

void StrokeLine(Canvas& c, const std::vector<std::pair<double, double>>& points, Colour colour, double width,
                bool dashed) {
  if (points.size() < 2) return;
  c.setColour(colour, 1.0);
  c.setLineWidth(width);
  if (dashed) c.setDash(6, 4);
  c.moveTo(points[0].first, points[0].second);
  for (size_t i = 1; i < points.size(); ++i) c.lineTo(points[i].first, points[i].second);
  c.stroke();
  // Back to solid, since the other stroke helpers set colour and width but leave the dash alone.
  if (dashed) c.setDash(0, 0);
}

void DrawText(Canvas& c, const std::string& text, double x, double y, double size, double ax, Colour colour,
              bool bold) {
  // Left-anchored text needs no measuring, as its width would be multiplied by 0.
  const double w = ax == 0 ? 0 : c.textWidth(text, size, bold);
  // Capital letters of Liberation Sans are about 0.72 em high.
  c.setColour(colour, 1.0);
  // Half of 0.72 em lowers the baseline so that y meets the capitals' middle: size 15 puts it 5.4
  // below y.
  c.showText(text, x - w * ax, y + size * 0.36, size, bold);
}

void DrawTextUp(Canvas& c, const std::string& text, double x, double y, double size, Colour colour) {
  // The origin moves to (x, y) before the turn, so the text turns about its own centre; restore()
  // keeps the turn from later drawing.
  c.save();
  c.translate(x, y);
  c.rotate(-std::numbers::pi / 2);
  DrawText(c, text, 0, 0, size, 0.5, colour);
  c.restore();
}

double NiceStep(double range, int ticks) {
  // Written as a negation so that NaN also ends here, before the logarithm.
  if (!(range > 0)) return 1;
  const double raw = range / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // The smallest multiple not below raw wins: range 130 with 5 ticks gives raw 26 and power 10; 10
  // and 20 are too small, so the step is 50.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

ValueAxis MakeValueAxis(double lo, double hi, int ticks) {
  if (!(hi > lo)) hi = lo + 1;
  ValueAxis axis;
  axis.step = NiceStep(hi - lo, ticks);
  // Both ends move outwards to whole steps: 130 to 480 with 5 ticks has step 100 and becomes 100
  // to 500.
  axis.lo = std::floor(lo / axis.step) * axis.step;
  axis.hi = std::ceil(hi / axis.step) * axis.step;
  if (axis.hi <= axis.lo) axis.hi = axis.lo + axis.step;
  return axis;
}

std::string GermanNumber(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  for (char& ch : s)
    if (ch == '.') ch = ',';
  return s;
}

void DrawValueAxis(Canvas& c, const PlotRect& area, const ValueAxis& axis, const std::string& title,
                   const std::string& unitSuffix) {
  const int decimals = axis.step >= 1 ? 0 : axis.step >= 0.1 ? 1 : 2;
  // Adding the step repeatedly gathers rounding error; the small slack keeps the top line from
  // being lost.
  for (double v = axis.lo; v <= axis.hi + axis.step * 1e-6; v += axis.step) {
    // Rounding and then adding a half makes the line of width 1 fill the space between two whole
    // coordinates.
    const double y = std::round(axis.toY(area, v)) + 0.5;
    StrokeLine(c, {{area.x, y}, {area.x + area.w, y}}, kGrid, 1);
    DrawText(c, GermanNumber(v, decimals) + unitSuffix, area.x - 8, y, 15, 1.0, kInk);
  }
  DrawTextUp(c, title, area.x - 62, area.y + area.h / 2, 16, kInk);
}

void DrawFrame(Canvas& c, const PlotRect& area) {
  StrokeRect(c, {std::round(area.x) + 0.5, std::round(area.y) + 0.5, std::round(area.w), std::round(area.h)}, kInk,
             1.5);
}

int DrawLegend(Canvas& c, const std::vector<LegendItem>& items, double x, double y, double width, int maxLines,
               double lineHeight) {
  constexpr double kGap = 24;
  auto note = [](size_t left) { return "und " + std::to_string(left) + " weitere"; };
  int line = 0;
  double at = x;
  for (size_t i = 0; i < items.size(); ++i) {
    const double w = ItemWidth(c, items[i]);
    // The first item on a line never wraps, however wide, as a new line would give it no more
    // room.
    bool wrap = at > x && at + w > x + width;
    if (wrap && line + 1 < maxLines) {
      ++line;
      at = x;
      wrap = false;
    }
    // On the last line an item needs room for the note of those after it;
    // the item before made sure there is room for this note.
    const size_t after = items.size() - i - 1;
    const double need = after == 0 ? w : w + kGap + c.textWidth(note(after), kLegendFont, false);
    // With width 300, one line, three items of 100 and a note of 80, the second item starts at 124
    // and needs 204, which ends at 328. So "und 2 weitere" stands in its place, counting the item
    // itself.
    if (wrap || (line == maxLines - 1 && at > x && at + need > x + width)) {
      DrawText(c, note(items.size() - i), at, y + lineHeight * line, kLegendFont, 0, kInk);
      return line + 1;
    }
    const double ly = y + lineHeight * line;
    if (items[i].dot) {
      FillCircle(c, at + 8, ly, 7, items[i].colour);
    } else {
      FillRect(c, {at, ly - 8, 16, 16}, items[i].colour);
    }
    DrawText(c, items[i].label, at + 22, ly, kLegendFont, 0, kInk);
    at += w + kGap;
  }
  return line + 1;
}

}  // namespace report
