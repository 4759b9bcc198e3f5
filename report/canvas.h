// The surface the report's plots are drawn on. The plot code knows only this
// interface; each platform's drawing library stands behind it in a file of its
// own (cairo on Linux for PNG and SVG), so both draw the same pictures.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace report {

struct PlotRect {
  double x = 0, y = 0, w = 0, h = 0;
};

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

// Coordinates in pixels from the top left; text in UTF-8, set in Liberation
// Sans (or the platform's metric twin of Arial).
class Canvas {
 public:
  virtual ~Canvas() = default;
  // The whole picture in one colour.
  virtual void clear(Colour c) = 0;
  virtual void fillRect(const PlotRect& r, Colour c, double alpha = 1.0) = 0;
  virtual void fillCircle(double x, double y, double radius, Colour c) = 0;
  // A rectangle's outline, `width` wide and centred on its edges.
  virtual void strokeRect(const PlotRect& r, Colour c, double width) = 0;
  // Joined straight lines through the points; dashed 6 on, 4 off if asked.
  virtual void strokeLine(const std::vector<std::pair<double, double>>& points, Colour c, double width,
                          bool dashed = false) = 0;
  // How far the text advances.
  virtual double textWidth(const std::string& text, double size, bool bold) = 0;
  // Text from its baseline's left end at (x, y); `up` turns it a quarter to
  // the left about that point, to read from bottom to top.
  virtual void text(const std::string& text, double x, double y, double size, bool bold, Colour c, bool up = false) = 0;
};

}  // namespace report
