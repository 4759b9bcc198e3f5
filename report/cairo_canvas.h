// The report's canvas on cairo, and the pictures it writes: a PNG of the image
// surface or an SVG of cairo's SVG surface, from the same plot code.
#pragma once

#include <cairo.h>

#include "report/canvas.h"

namespace report {

class CairoCanvas : public Canvas {
 public:
  explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
  void clear(Colour c) override;
  void fillRect(const PlotRect& r, Colour c, double alpha) override;
  void fillCircle(double x, double y, double radius, Colour c) override;
  void strokeRect(const PlotRect& r, Colour c, double width) override;
  void strokeLine(const std::vector<std::pair<double, double>>& points, Colour c, double width, bool dashed) override;
  double textWidth(const std::string& text, double size, bool bold) override;
  void text(const std::string& text, double x, double y, double size, bool bold, Colour c, bool up) override;

 private:
  void use(Colour c, double alpha = 1.0);
  void font(double size, bool bold);
  cairo_t* cr_;
};

}  // namespace report
