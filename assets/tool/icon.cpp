/*
 * Paints a rounded plate and five lit lamps with cairo, then turns the layer into the 32-bit
 * pixels of an icon image. Measures are fractions of the size, so one routine serves small and
 * large icons, with lower bounds that keep the plate's edge visible on small ones. The cairo
 * context lives in its own block so that drawing has ended before the pixels are read back.
 */
#include "assets/tool/icon.h"

#include <cmath>

#include "assets/tool/raster.h"
#include "assets/tool/scene.h"

namespace draw {

namespace {

// An id absent from kLamps gets the first lamp's hue. The reference points into that table.
const LampHue& HueOf(LampId id) {
  for (const LampSpec& lamp : kLamps)
    if (lamp.id == id) return lamp.hue;
  return kLamps[0].hue;
}

// A lamp seen from the front: a chrome bezel and the glowing glass dome, in
// the board's own colours. Units are pixels of the icon.
void DrawIconLamp(cairo_t* cr, double cx, double cy, double r, const LampHue& h) {
  cairo_arc(cr, cx, cy, 1.2 * r, 0, 2 * M_PI);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
  AddStop(bezel, 0, Byte(235, 236, 242));
  AddStop(bezel, 0.5, Byte(140, 142, 150));
  AddStop(bezel, 1, Byte(60, 62, 70));
  cairo_set_source(cr, bezel);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);

  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* glass = cairo_pattern_create_radial(cx - 0.1 * r, cy - 0.15 * r, 0, cx, cy, 1.05 * r);
  AddStop(glass, 0, h.litCore);
  AddStop(glass, 0.3, Mix(h.litCore, h.litGlass, 0.5));
  AddStop(glass, 0.72, h.litGlass);
  AddStop(glass, 1, h.litRim);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);

  // The room light's highlight, top left.
  cairo_save(cr);
  // The unit circle becomes a flat ellipse under this scale. cairo stores the path already
  // transformed, so it outlives the restore and is filled in unscaled coordinates.
  cairo_translate(cr, cx - 0.38 * r, cy - 0.42 * r);
  cairo_scale(cr, 0.32 * r, 0.2 * r);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetSource(cr, Byte(255, 255, 255), 0.55);
  cairo_fill(cr);
}

}  // namespace

tk::IconImage DrawIcon(int size) {
  Surface layer(size, size);
  {
    Context cr(layer);
    const double n = size;
    // The plate: dark lacquer with a lighter edge, as the lamps' housings.
    const double inset = std::max(0.5, 0.03 * n);
    RoundedRect(*cr, inset, inset, n - 2 * inset, n - 2 * inset, 0.2 * n);
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, n);
    AddStop(plate, 0, Byte(58, 60, 70));
    AddStop(plate, 1, Byte(16, 16, 20));
    cairo_set_source(*cr, plate);
    cairo_fill_preserve(*cr);
    cairo_pattern_destroy(plate);
    SetSource(*cr, Byte(120, 122, 134), 0.9);
    cairo_set_line_width(*cr, std::max(1.0, 0.025 * n));
    cairo_stroke(*cr);

    const double top = 0.31 * n, bottom = 0.71 * n;
    DrawIconLamp(*cr, 0.3 * n, top, 0.145 * n, HueOf(LampId::Red));
    DrawIconLamp(*cr, 0.7 * n, top, 0.145 * n, HueOf(LampId::Green));
    for (double x : {0.21, 0.5, 0.79}) DrawIconLamp(*cr, x * n, bottom, 0.105 * n, HueOf(LampId::Yellow1));
  }
  tk::IconImage image{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint32_t a = static_cast<uint32_t>(std::lround(layer.alpha(x, y) * 255.0));
      // color() has divided the alpha out, so the icon receives straight, not premultiplied,
      // colour.
      const uint32_t rgb = a == 0 ? 0 : Pack(layer.color(x, y));  // 0x00BBGGRR
      const uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
      image.argb[static_cast<size_t>(y) * size + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  return image;
}

}  // namespace draw
