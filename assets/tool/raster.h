// Small raster helpers of the picture program: cairo surfaces with owners,
// colours as floating-point triples, a seeded value noise, coverage masks and
// the step that turns a drawn layer into a flat picture with a key colour.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/bitmap.h"

namespace draw {

struct Rgb {
  double r = 0, g = 0, b = 0;
};
inline Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb Byte(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
// 0x00BBGGRR, rounded and clamped.
uint32_t Pack(Rgb c);
Rgb Unpack(uint32_t c);
double Clamp01(double v);
double SmoothStep(double edge0, double edge1, double x);

// An image surface with its owner. Format ARGB32 (premultiplied) or A8.
class Surface {
 public:
  Surface(int width, int height, cairo_format_t format = CAIRO_FORMAT_ARGB32);
  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_surface_t* get() const { return surface_.get(); }
  // Straight (not premultiplied) colour and alpha of a pixel.
  Rgb color(int x, int y) const;
  double alpha(int x, int y) const;
  uint8_t* row(int y);
  const uint8_t* row(int y) const;
  void markDirty() { cairo_surface_mark_dirty(get()); }

 private:
  struct Release {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  int width_, height_;
  std::unique_ptr<cairo_surface_t, Release> surface_;
};

// A drawing context on a surface, released with its scope.
class Context {
 public:
  explicit Context(Surface& target);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  cairo_t* operator*() const { return cr_; }

 private:
  cairo_t* cr_;
};

// Helpers on a context.
void SetSource(cairo_t* cr, Rgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// A coverage mask, one float per pixel in [0, 1].
struct Mask {
  int width = 0, height = 0;
  std::vector<float> v;
  Mask(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, 0.0f) {}
  float at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : v[static_cast<size_t>(y) * width + x];
  }
  float& ref(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
};
// Renders what draw puts on an A8 surface (any colour; only coverage counts).
Mask CoverageOf(int width, int height, const std::function<void(cairo_t*)>& draw);
// Three box passes, close to a Gaussian of that radius.
Mask Blur(const Mask& m, int radius);
// Paints colour through the mask onto the surface (source-over).
void PaintMask(Surface& target, const Mask& m, Rgb c, double opacity);

// Seeded value noise in [0, 1], smooth, tileless; identical on every run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed) {}
  double at(double x, double y) const;
  double fractal(double x, double y, int octaves) const;

 private:
  double lattice(int64_t x, int64_t y) const;
  uint32_t seed_;
};

// Turns a drawn layer into a flat picture: where the layer is fully
// transparent the pixel is the key colour; elsewhere the layer is laid over
// behind(x, y), the colour the picture will be shown on, so soft edges blend
// toward that and not toward the key. A pixel that comes out exactly the key
// colour is moved one step off it, so it is not left out when drawn. Without
// a key the picture is opaque and shows behind(x, y) where nothing was drawn.
tk::Bitmap Flatten(const Surface& layer, const std::function<Rgb(int x, int y)>& behind,
                   std::optional<uint32_t> key);

// A vertical two-stop gradient as the program paints it, row y of height rows.
Rgb GradientRow(Rgb top, Rgb bottom, int y, int height);

}  // namespace draw
