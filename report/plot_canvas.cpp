#include "report/plot_canvas.h"

#include <cmath>
#include <cstdio>

namespace report {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr Colour kInk{40, 40, 40};
constexpr Colour kGrid{225, 225, 225};

void UseFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

}  // namespace

void SetColour(cairo_t* cr, Colour c, double alpha) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
  UseFont(cr, size, bold);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

void DrawText(cairo_t* cr, const std::string& text, double x, double y, double size, double ax, bool bold) {
  const double w = TextWidth(cr, text, size, bold);
  // Capital letters of Liberation Sans are about 0.72 em high.
  cairo_move_to(cr, x - w * ax, y + size * 0.36);
  cairo_show_text(cr, text.c_str());
  cairo_new_path(cr);
}

void DrawTextUp(cairo_t* cr, const std::string& text, double x, double y, double size) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -M_PI / 2);
  DrawText(cr, text, 0, 0, size, 0.5);
  cairo_restore(cr);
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

void DrawValueAxis(cairo_t* cr, const PlotRect& area, const ValueAxis& axis, const std::string& title,
                   const std::string& unitSuffix) {
  const int decimals = axis.step >= 1 ? 0 : axis.step >= 0.1 ? 1 : 2;
  cairo_set_line_width(cr, 1);
  for (double v = axis.lo; v <= axis.hi + axis.step * 1e-6; v += axis.step) {
    const double y = std::round(axis.toY(area, v)) + 0.5;
    SetColour(cr, kGrid);
    cairo_move_to(cr, area.x, y);
    cairo_line_to(cr, area.x + area.w, y);
    cairo_stroke(cr);
    SetColour(cr, kInk);
    DrawText(cr, GermanNumber(v, decimals) + unitSuffix, area.x - 8, y, 15, 1.0);
  }
  SetColour(cr, kInk);
  DrawTextUp(cr, title, area.x - 62, area.y + area.h / 2, 16);
}

void DrawFrame(cairo_t* cr, const PlotRect& area) {
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_rectangle(cr, std::round(area.x) + 0.5, std::round(area.y) + 0.5, std::round(area.w), std::round(area.h));
  cairo_stroke(cr);
}

void DrawLegend(cairo_t* cr, const std::vector<LegendItem>& items, double x, double y) {
  for (const LegendItem& item : items) {
    SetColour(cr, item.colour);
    if (item.dot) {
      cairo_arc(cr, x + 8, y, 7, 0, 2 * M_PI);
    } else {
      cairo_rectangle(cr, x, y - 8, 16, 16);
    }
    cairo_fill(cr);
    SetColour(cr, kInk);
    DrawText(cr, item.label, x + 22, y, 15, 0);
    x += 22 + TextWidth(cr, item.label, 15) + 24;
  }
}

}  // namespace report
