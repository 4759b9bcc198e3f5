// The surface the report's plots are drawn on, apart from the library that
// draws: cairo on Linux (cairo_canvas.cpp, PNG and SVG), GDI+ on Windows
// (gdiplus_canvas.cpp, PNG; svg_canvas.cpp writes the SVG, measuring its text
// through GDI+). Coordinates are pixels from the top left; a path is built
// with moveTo, lineTo, rectangle and circle and used up by fill or stroke.
// Text is UTF-8. The picture's bytes go to a sink, in order, so its writer
// decides where (a temporary file beside the target, for one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "report/report_plots.h"

#include "toolkit/result/result.h"

namespace report {

// Takes the picture's next bytes; false when they cannot be written (the
// canvas then stops and finish fails).
using ByteSink = std::function<bool(const unsigned char* data, size_t size)>;

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void setColour(Colour c, double alpha) = 0;
  virtual void setLineWidth(double width) = 0;
  // Dashes of `on` pixels with gaps of `off`; (0, 0) draws solid lines again.
  virtual void setDash(double on, double off) = 0;

  virtual void moveTo(double x, double y) = 0;
  virtual void lineTo(double x, double y) = 0;
  virtual void rectangle(double x, double y, double w, double h) = 0;
  virtual void circle(double cx, double cy, double r) = 0;
  virtual void fill() = 0;
  virtual void stroke() = 0;
  // The whole surface in the colour.
  virtual void paint() = 0;

  // Text in Liberation Sans (or its metric twin Arial) of `size` pixels to
  // the em, its baseline starting at (x, y); its advance width.
  virtual void showText(const std::string& text, double x, double y, double size, bool bold) = 0;
  virtual double textWidth(const std::string& text, double size, bool bold) = 0;

  // The coordinate system, kept and given back around a rotated label.
  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void translate(double x, double y) = 0;
  virtual void rotate(double radians) = 0;  // clockwise on the screen

  // Puts out what was drawn, to the end, into the canvas's sink; fails with
  // the reason (a sink that refused: "Schreibfehler").
  virtual tk::Result<void> finish() = 0;
  // Fails with the drawing fault the library keeps until the end, if any.
  virtual tk::Result<void> fault() = 0;
};

// A PNG of width x height pixels, opaque.
std::unique_ptr<Canvas> MakePngCanvas(int width, int height, ByteSink sink);
// An SVG of that size in pixels: shapes and text as vectors, for papers.
std::unique_ptr<Canvas> MakeSvgCanvas(int width, int height, ByteSink sink);

// A PNG read back, as a reader of the picture gets it: 0xRRGGBB a pixel, top
// row first. nullopt when the file is no PNG this platform decodes.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};
std::optional<RgbImage> ReadPng(const std::string& path);

// Lets go of what the drawing library keeps for the process (font caches, its
// start-up), at the end of main: leak checkers then see only real leaks.
void ReleaseDrawingLibrary();

}  // namespace report
