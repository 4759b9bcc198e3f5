/*
 * Wraps cairo for the drawing code: colours, pixel access, paths, coverage masks, noise and the
 * final flattening. Colours are computed as fractions from 0 to 1 and leave as 0x00BBGGRR, while
 * cairo surfaces hold premultiplied ARGB. Masks go from cairo to floats for filtering and back
 * again when painted. Whoever writes through row() must call markDirty() before cairo uses the
 * surface again.
 */
#include "assets/tool/raster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace draw {

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Rises from 0 at edge0 to 1 at edge1, flat at both ends: from 0.38 to 0.62, an x of 0.44 gives t
// = 0.25 and about 0.16. The edges must differ, since their distance is a divisor.
double SmoothStep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// Out-of-range channels are clamped and the rest rounded, so 0.5 becomes 128.
uint32_t Pack(Rgb c) {
  auto byte = [](double v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0)); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16);
}

Rgb Unpack(uint32_t c) { return Byte(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

Surface::Surface(int width, int height, cairo_format_t format)
    : width_(width), height_(height), surface_(cairo_image_surface_create(format, width, height)) {
  // cairo reports failure through the surface's status, not through a null pointer.
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo surface");
}

// The flush completes pending drawing before direct access. The stride may exceed the visible
// width, so rows must not be taken as contiguous.
uint8_t* Surface::row(int y) {
  cairo_surface_flush(get());
  return cairo_image_surface_get_data(get()) + static_cast<size_t>(y) * cairo_image_surface_get_stride(get());
}

const uint8_t* Surface::row(int y) const {
  cairo_surface_flush(get());
  return cairo_image_surface_get_data(get()) + static_cast<size_t>(y) * cairo_image_surface_get_stride(get());
}

double Surface::alpha(int x, int y) const {
  if (cairo_image_surface_get_format(get()) == CAIRO_FORMAT_A8) return row(y)[x] / 255.0;
  uint32_t p;
  std::copy_n(row(y) + 4 * x, 4, reinterpret_cast<uint8_t*>(&p));
  return (p >> 24) / 255.0;
}

// Divides the premultiplied channels by alpha: red 64 at alpha 128 gives 0.5. Zero alpha returns
// early to avoid a division by zero. It reads four bytes per pixel, so it does not suit an A8
// surface.
Rgb Surface::color(int x, int y) const {
  uint32_t p;
  std::copy_n(row(y) + 4 * x, 4, reinterpret_cast<uint8_t*>(&p));
  const double a = (p >> 24) / 255.0;
  if (a == 0) return {};
  return {((p >> 16) & 0xFF) / 255.0 / a, ((p >> 8) & 0xFF) / 255.0 / a, (p & 0xFF) / 255.0 / a};
}

Context::Context(Surface& target) : cr_(cairo_create(target.get())) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Context::~Context() { cairo_destroy(cr_); }

void SetSource(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// cairo joins the four quarter arcs with straight sides. The new sub-path prevents a line from an
// earlier current point, but keeps shapes already in the path. The radius should not exceed half
// the shorter side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring before the caller strokes keeps the pen unscaled. Neither radius may be 0, as cairo
  // rejects such a scale.
  cairo_restore(cr);
}

Mask CoverageOf(int width, int height, const std::function<void(cairo_t*)>& draw) {
  Surface a8(width, height, CAIRO_FORMAT_A8);
  {
    Context cr(a8);
    // An A8 surface keeps only alpha, so the colour does not matter.
    cairo_set_source_rgba(*cr, 0, 0, 0, 1);
    draw(*cr);
  }
  Mask m(width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* r = a8.row(y);
    for (int x = 0; x < width; ++x) m.ref(x, y) = r[x] / 255.0f;
  }
  return m;
}

namespace {

// One box pass along rows (dx = 1) or columns; edges count as empty.
Mask BoxPass(const Mask& in, int radius, bool alongRows) {
  Mask out(in.width, in.height);
  const int n = alongRows ? in.width : in.height;
  const int lines = alongRows ? in.height : in.width;
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    auto get = [&](int i) { return alongRows ? in.at(i, line) : in.at(line, i); };
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += get(i);
    for (int i = 0; i < n; ++i) {
      (alongRows ? out.ref(i, line) : out.ref(line, i)) = static_cast<float>(sum) * norm;
      // Slides the window instead of summing it anew: with radius 2, going from 0 to 1 adds sample
      // 3 and drops sample -2. Samples outside the mask are read here and must count as 0.
      sum += get(i + radius + 1) - get(i - radius);
    }
  }
  return out;
}

}  // namespace

// Three box passes in each direction approximate a Gaussian. A radius of 8 gives boxes of radius 4
// and a total reach of 12 pixels.
Mask Blur(const Mask& m, int radius) {
  if (radius <= 0) return m;
  const int r = std::max(1, radius / 2);
  Mask out = m;
  for (int pass = 0; pass < 3; ++pass) out = BoxPass(BoxPass(out, r, true), r, false);
  return out;
}

void PaintMask(Surface& target, const Mask& m, Rgb c, double opacity) {
  Surface a8(m.width, m.height, CAIRO_FORMAT_A8);
  for (int y = 0; y < m.height; ++y) {
    uint8_t* r = a8.row(y);
    // Opacity is applied before clamping, so a value above 1 strengthens soft edges: 0.4 at
    // opacity 2 becomes 0.8.
    for (int x = 0; x < m.width; ++x) r[x] = static_cast<uint8_t>(std::lround(Clamp01(m.at(x, y) * opacity) * 255.0));
  }
  a8.markDirty();
  Context cr(target);
  SetSource(*cr, c);
  cairo_mask_surface(*cr, a8.get(), 0, 0);
}

// The same seed and point give the same value, from 0 to 1, so pictures come out alike on each
// run.
double Noise::lattice(int64_t x, int64_t y) const {
  // A 32-bit integer hash of the lattice point and the seed (xorshift-multiply).
  uint32_t h = seed_ ^ static_cast<uint32_t>(x * 0x27d4eb2d) ^ static_cast<uint32_t>(y * 0x165667b1);
  h ^= h >> 15;
  h *= 0x2c1b3c6dU;
  h ^= h >> 12;
  h *= 0x297a2d39U;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

double Noise::at(double x, double y) const {
  // floor, unlike a cast, keeps cells continuous below zero: -0.25 lies in cell -1 at 0.75. The
  // smoothed weights avoid creases at cell borders.
  const double fx = std::floor(x), fy = std::floor(y);
  const int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
  const double tx = x - fx, ty = y - fy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Noise::fractal(double x, double y, int octaves) const {
  double sum = 0, amp = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * at(x, y);
    total += amp;
    // The shift keeps the octaves' lattices from lining up at the origin.
    x = x * 2.03 + 17.1;
    y = y * 2.03 + 9.7;
    amp *= 0.5;
  }
  // Dividing by the summed amplitudes, 1.75 for three octaves, keeps the result within 0 to 1. At
  // least one octave is needed.
  return sum / total;
}

tk::Bitmap Flatten(const Surface& layer, const std::function<Rgb(int x, int y)>& behind,
                   std::optional<uint32_t> key) {
  tk::Bitmap out(layer.Width(), layer.Height());
  for (int y = 0; y < layer.Height(); ++y) {
    for (int x = 0; x < layer.Width(); ++x) {
      const double a = layer.alpha(x, y);
      // Only wholly transparent pixels take the key; partly covered ones are blended with the
      // background, as the bitmap carries no alpha.
      if (a == 0 && key) {
        out.setPixel(x, y, *key);
        continue;
      }
      uint32_t c = Pack(Mix(behind(x, y), layer.color(x, y), a));
      // Without this step, a drawn pixel that happens to match the key would vanish in a
      // transparent blit.
      if (key && c == *key) c ^= 0x010000;  // one step of blue off the key
      out.setPixel(x, y, c);
    }
  }
  return out;
}

Rgb GradientRow(Rgb top, Rgb bottom, int y, int height) {
  // Dividing by height - 1 makes the last row exactly bottom; a single row gets top.
  return Mix(top, bottom, height > 1 ? static_cast<double>(y) / (height - 1) : 0.0);
}

}  // namespace draw
