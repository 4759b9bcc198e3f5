// The sign plate is built from a coverage mask: a body with a round lobe at
// each side, the joints rounded off by blurring the mask and cutting it again.
// The metal is shaded per pixel (brushing and a sheen), its edge embossed
// from the same mask, then the window, its groove and the screws go on top.
#include "assets/tool/plate.h"

#include <cmath>

#include "assets/tool/raster.h"
#include "assets/tool/scene.h"

namespace draw {
namespace {

constexpr double kMid = kPlateHeight / 2.0;
constexpr double kLobeRadius = 35;
constexpr double kLobeInset = 38;  // lobe centres from the plate's sides
constexpr double kScrewInset = 20;

Mask PlateShape() {
  const Mask raw = CoverageOf(kPlateWidth, kPlateHeight, [](cairo_t* cr) {
    RoundedRect(cr, 34, 14, kPlateWidth - 68, kPlateHeight - 28, 14);
    cairo_arc(cr, kLobeInset, kMid, kLobeRadius, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, kPlateWidth - kLobeInset, kMid, kLobeRadius, 0, 2 * M_PI);
    cairo_fill(cr);
  });
  Mask shape = Blur(raw, 8);
  for (float& v : shape.v) v = static_cast<float>(SmoothStep(0.38, 0.62, v));
  return shape;
}

void PaintMetal(Surface& layer, const Mask& shape) {
  const Noise brushing(0xa1u), mottling(0xb2u);
  Mask light(kPlateWidth, kPlateHeight), dark(kPlateWidth, kPlateHeight);
  for (int y = 0; y < kPlateHeight; ++y) {
    for (int x = 0; x < kPlateWidth; ++x) {
      const float here = shape.at(x, y);
      light.ref(x, y) = std::max(0.0f, here - shape.at(x - 2, y - 2));
      dark.ref(x, y) = std::max(0.0f, here - shape.at(x + 2, y + 2));
    }
  }
  for (int y = 0; y < kPlateHeight; ++y) {
    uint8_t* row = layer.row(y);
    for (int x = 0; x < kPlateWidth; ++x) {
      const double a = shape.at(x, y);
      if (a <= 0) continue;
      const double fy = static_cast<double>(y) / kPlateHeight;
      Rgb c = Mix(Byte(228, 230, 236), Byte(168, 170, 178), fy);
      const double streak = brushing.fractal(x * 0.04, y * 1.7, 3) - 0.5;
      c = Scale(c, 1 + 0.09 * streak + 0.03 * (mottling.at(x * 0.05, y * 0.05) - 0.5));
      // A sheen across the plate from the upper left.
      const double d = (x - 1.4 * y - 60) / 70.0;
      c = Mix(c, Byte(255, 255, 255), 0.22 * std::exp(-d * d));
      c = Mix(c, Byte(255, 255, 255), Clamp01(light.at(x, y) * 0.9));
      c = Mix(c, Byte(70, 72, 82), Clamp01(dark.at(x, y) * 0.9));
      const uint32_t p = Pack(Scale(c, a));
      const uint32_t argb = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | ((p & 0xFF) << 16) | (p & 0xFF00) |
                            ((p >> 16) & 0xFF);
      std::copy_n(reinterpret_cast<const uint8_t*>(&argb), 4, row + 4 * x);
    }
  }
  layer.markDirty();
}

void PaintWindow(Surface& layer) {
  const tk::Rect w = kPlateWindow;
  Context cr(layer);
  // An engraved groove framing the window.
  RoundedRect(*cr, w.Left - 7.5, w.Top - 7.5, w.Width() + 15, w.Height() + 15, 10);
  SetSource(*cr, Byte(255, 255, 255), 0.8);
  cairo_set_line_width(*cr, 1);
  cairo_save(*cr);
  cairo_translate(*cr, 1, 1);
  cairo_stroke_preserve(*cr);
  cairo_restore(*cr);
  SetSource(*cr, Byte(96, 98, 108), 0.9);
  cairo_stroke(*cr);

  // The window: a grey gradient, dark at the top left, light at the bottom right.
  RoundedRect(*cr, w.Left, w.Top, w.Width(), w.Height(), 5);
  cairo_pattern_t* fill = cairo_pattern_create_linear(w.Left, w.Top, w.Right, w.Bottom);
  AddStop(fill, 0, Byte(58, 58, 64));
  AddStop(fill, 1, Byte(188, 188, 194));
  cairo_set_source(*cr, fill);
  cairo_fill_preserve(*cr);
  cairo_pattern_destroy(fill);
  // Its recess: shadow under the upper and left edges, a lit lower lip.
  cairo_save(*cr);
  cairo_clip_preserve(*cr);
  cairo_set_line_width(*cr, 4);
  cairo_translate(*cr, 1.5, 1.5);
  SetSource(*cr, Byte(0, 0, 0), 0.35);
  cairo_stroke(*cr);
  cairo_restore(*cr);
  RoundedRect(*cr, w.Left + 0.5, w.Top + 0.5, w.Width() - 1, w.Height() - 1, 4.5);
  cairo_pattern_t* lip = cairo_pattern_create_linear(w.Left, w.Top, w.Right, w.Bottom);
  AddStop(lip, 0, Byte(40, 40, 46), 0.9);
  AddStop(lip, 0.55, Byte(120, 120, 128), 0.4);
  AddStop(lip, 1, Byte(255, 255, 255), 0.9);
  cairo_set_source(*cr, lip);
  cairo_set_line_width(*cr, 1);
  cairo_stroke(*cr);
  cairo_pattern_destroy(lip);
}

void PaintScrews(Surface& layer) {
  Context cr(layer);
  for (double x : {kScrewInset, kPlateWidth - kScrewInset}) {
    const double y = kMid, r = 7.5;
    // Countersink: a dark ring, then the domed head with its slot.
    cairo_arc(*cr, x, y, r + 1.6, 0, 2 * M_PI);
    cairo_pattern_t* sink = cairo_pattern_create_linear(x - r, y - r, x + r, y + r);
    AddStop(sink, 0, Byte(90, 92, 100));
    AddStop(sink, 1, Byte(250, 250, 255));
    cairo_set_source(*cr, sink);
    cairo_fill(*cr);
    cairo_pattern_destroy(sink);
    cairo_arc(*cr, x, y, r, 0, 2 * M_PI);
    cairo_pattern_t* head = cairo_pattern_create_radial(x - 2.5, y - 2.5, 0.5, x, y, r);
    AddStop(head, 0, Byte(250, 250, 252));
    AddStop(head, 0.6, Byte(176, 178, 186));
    AddStop(head, 1, Byte(110, 112, 122));
    cairo_set_source(*cr, head);
    cairo_fill(*cr);
    cairo_pattern_destroy(head);
    const double angle = x < kPlateWidth / 2 ? 0.5 : -0.35;
    const double ux = std::cos(angle) * (r - 1.5), uy = std::sin(angle) * (r - 1.5);
    cairo_move_to(*cr, x - ux, y - uy);
    cairo_line_to(*cr, x + ux, y + uy);
    cairo_set_line_width(*cr, 1.8);
    SetSource(*cr, Byte(50, 50, 58));
    cairo_stroke(*cr);
    cairo_move_to(*cr, x - ux + 0.6, y - uy + 1.2);
    cairo_line_to(*cr, x + ux + 0.6, y + uy + 1.2);
    cairo_set_line_width(*cr, 0.7);
    SetSource(*cr, Byte(255, 255, 255), 0.6);
    cairo_stroke(*cr);
  }
}

}  // namespace

tk::Bitmap DrawSignPlate() {
  Surface layer(kPlateWidth, kPlateHeight);
  PaintMetal(layer, PlateShape());
  PaintWindow(layer);
  PaintScrews(layer);
  return Flatten(layer, [](int, int y) { return ScreenBehindBoard(kPlateBoardY + y); }, kSurroundKey);
}

tk::Bitmap DrawButtonFace(bool pressed) {
  const double w = kButtonWidth, h = kButtonHeight;
  Surface layer(kButtonWidth, kButtonHeight);
  Context cr(layer);
  RoundedRect(*cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, h);
  if (pressed) {
    AddStop(body, 0, Byte(72, 12, 14));
    AddStop(body, 1, Byte(112, 26, 26));
  } else {
    AddStop(body, 0, Byte(150, 38, 36));
    AddStop(body, 0.5, Byte(124, 28, 28));
    AddStop(body, 1, Byte(92, 18, 20));
  }
  cairo_set_source(*cr, body);
  cairo_fill_preserve(*cr);
  cairo_pattern_destroy(body);
  SetSource(*cr, Byte(34, 2, 4));
  cairo_set_line_width(*cr, 1);
  cairo_stroke(*cr);

  // The bevel: lit top and left edges when raised, shaded ones when pressed.
  RoundedRect(*cr, 2, 2, w - 4, h - 4, 3);
  cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 0, w * 0.25, h);
  if (pressed) {
    AddStop(bevel, 0, Byte(20, 0, 0), 0.8);
    AddStop(bevel, 1, Byte(20, 0, 0), 0.1);
  } else {
    AddStop(bevel, 0, Byte(236, 140, 124), 0.9);
    AddStop(bevel, 0.5, Byte(200, 90, 80), 0.25);
    AddStop(bevel, 1, Byte(30, 2, 4), 0.8);
  }
  cairo_set_source(*cr, bevel);
  cairo_set_line_width(*cr, pressed ? 2.5 : 2);
  cairo_stroke(*cr);
  cairo_pattern_destroy(bevel);
  return Flatten(layer, [](int, int y) { return GradientRow(kListTop, kListBottom, kButtonListTop + y, kListHeight); },
                 std::nullopt);
}

}  // namespace draw
