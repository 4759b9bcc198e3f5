#include "report/plot_canvas.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace report {
namespace {

constexpr Colour kInk{40, 40, 40};
constexpr Colour kGrid{225, 225, 225};

}  // namespace

void SetColour(Canvas& c, Colour colour, double alpha) { c.setColour(colour, alpha); }

double TextWidth(Canvas& c, const std::string& text, double size, bool bold) { return c.textWidth(text, size, bold); }

void DrawText(Canvas& c, const std::string& text, double x, double y, double size, double ax, bool bold) {
  const double w = TextWidth(c, text, size, bold);
  // Capital letters of Liberation Sans are about 0.72 em high.
  c.showText(text, x - w * ax, y + size * 0.36, size, bold);
}

void DrawTextUp(Canvas& c, const std::string& text, double x, double y, double size) {
  c.save();
  c.translate(x, y);
  c.rotate(-std::numbers::pi / 2);
  DrawText(c, text, 0, 0, size, 0.5);
  c.restore();
}

double NiceStep(double range, int ticks) {
  if (!(range > 0)) return 1;
  const double raw = range / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

ValueAxis MakeValueAxis(double lo, double hi, int ticks) {
  if (!(hi > lo)) hi = lo + 1;
  ValueAxis axis;
  axis.step = NiceStep(hi - lo, ticks);
  axis.lo = std::floor(lo / axis.step) * axis.step;
  axis.hi = std::ceil(hi / axis.step) * axis.step;
  if (axis.hi <= axis.lo) axis.hi = axis.lo + axis.step;
  return axis;
}

std::string GermanNumber(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

void DrawValueAxis(Canvas& c, const PlotRect& area, const ValueAxis& axis, const std::string& title,
                   const std::string& unitSuffix) {
  const int decimals = axis.step >= 1 ? 0 : axis.step >= 0.1 ? 1 : 2;
  c.setLineWidth(1);
  for (double v = axis.lo; v <= axis.hi + axis.step * 1e-6; v += axis.step) {
    const double y = std::round(axis.toY(area, v)) + 0.5;
    SetColour(c, kGrid);
    c.moveTo(area.x, y);
    c.lineTo(area.x + area.w, y);
    c.stroke();
    SetColour(c, kInk);
    DrawText(c, GermanNumber(v, decimals) + unitSuffix, area.x - 8, y, 15, 1.0);
  }
  SetColour(c, kInk);
  DrawTextUp(c, title, area.x - 62, area.y + area.h / 2, 16);
}

void DrawFrame(Canvas& c, const PlotRect& area) {
  SetColour(c, kInk);
  c.setLineWidth(1.5);
  c.rectangle(std::round(area.x) + 0.5, std::round(area.y) + 0.5, std::round(area.w), std::round(area.h));
  c.stroke();
}

void DrawLegend(Canvas& c, const std::vector<LegendItem>& items, double x, double y) {
  for (const LegendItem& item : items) {
    SetColour(c, item.colour);
    if (item.dot) {
      c.circle(x + 8, y, 7);
    } else {
      c.rectangle(x, y - 8, 16, 16);
    }
    c.fill();
    SetColour(c, kInk);
    DrawText(c, item.label, x + 22, y, 15, 0);
    x += 22 + TextWidth(c, item.label, 15) + 24;
  }
}

}  // namespace report
