// The lamp board in perspective. Drawing order: the wood table top with its
// rim and front edge, the display at the front, then each lamp (shadow,
// light pool, foot, housing, bezel, glass, glow). Everything that depends on
// a lamp's state is drawn clipped to that lamp's rectangle and fades out
// inside it, so renderings that differ in one lamp differ only there.
#include "assets/tool/board_scene.h"

#include <cmath>

namespace draw {
namespace {

double LeftEdgeX(double y) {
  return kTable.backLeft + (kTable.frontLeft - kTable.backLeft) * (y - kTable.top) / (kTable.bottom - kTable.top);
}

void TablePath(cairo_t* cr) {
  cairo_move_to(cr, kTable.backLeft, kTable.top);
  cairo_line_to(cr, kTable.backRight, kTable.top);
  cairo_line_to(cr, kTable.frontRight, kTable.bottom);
  cairo_line_to(cr, kTable.frontLeft, kTable.bottom);
  cairo_close_path(cr);
}

// The front face of the table top: its thickness, seen from the front.
constexpr double kFrontFaceTop = 375;

// ---- Wood -----------------------------------------------------------------

// Glued planks of dark red wood, the grain running from front to back, so
// the seams and streaks meet at the vanishing point.
Rgb WoodAt(double x, double y) {
  static const Noise warpNoise(0x5eed1234u), fibreNoise(0x0badf00du), plankNoise(0x13572468u);
  const double vy = VanishingY();
  const double vx = LeftEdgeX(vy);
  const double s = (y - vy) / (kTable.bottom - vy);  // screen pixels per world unit
  const double u = (x - vx) / s;                     // across, world units
  const double z = (kTable.bottom - vy) * (1 / s - 1);  // depth from the front
  constexpr double kPlank = 100.0;
  const double plankPos = (u + 350) / kPlank;
  const double plank = std::floor(plankPos);
  const double within = plankPos - plank;

  const double shift = plankNoise.at(plank * 3.1, 0.5) * 40;
  const double warp = warpNoise.fractal(u * 0.011 + plank * 7.3, (z + shift * 10) * 0.0032, 4);
  const double ring = u / 13.0 + warp * 4.2 + plank * 0.37;
  const double band = 0.5 + 0.5 * std::cos(2 * M_PI * ring);
  const double line = std::pow(band, 10);
  const double fibre = fibreNoise.fractal(u * 0.8, z * 0.035, 2);

  const Rgb deep = Byte(60, 11, 10), warm = Byte(108, 26, 19);
  Rgb c = Mix(deep, warm, Clamp01(0.25 + 0.6 * warp + 0.25 * (plankNoise.at(plank * 5.7, 3.3) - 0.5)));
  c = Mix(c, Byte(46, 8, 8), 0.5 * line);
  c = Scale(c, 0.9 + 0.2 * fibre);

  // Seams between planks: a thin dark joint, a pixel wide or less.
  const double seamDist = std::min(within, 1 - within) * kPlank * s;
  c = Scale(c, 1 - 0.5 * std::exp(-seamDist * seamDist / 0.45));

  // Lacquer: a broad sheen of the room light over the back half, and the
  // table darkening toward the front corners.
  const double nx = (x - 350) / 350, ny = (y - 120) / 260;
  const double sheen = std::exp(-(nx * nx * 1.6 + ny * ny * 2.2));
  c = Mix(c, Byte(190, 90, 80), 0.16 * sheen);
  const double fy = y / kBoardHeight;
  c = Scale(c, 1 - 0.22 * std::pow(std::abs(nx), 3) - 0.1 * fy * fy);
  return c;
}

Surface WoodTexture() {
  Surface wood(kBoardWidth, kBoardHeight);
  for (int y = 0; y < kBoardHeight; ++y) {
    uint8_t* row = wood.row(y);
    for (int x = 0; x < kBoardWidth; ++x) {
      const uint32_t c = Pack(WoodAt(x + 0.5, y + 0.5));
      const uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      std::copy_n(reinterpret_cast<const uint8_t*>(&argb), 4, row + 4 * x);
    }
  }
  wood.markDirty();
  return wood;
}

void DrawTable(Surface& layer) {
  static const Surface wood = WoodTexture();
  {
    Context cr(layer);
    cairo_set_source_surface(*cr, wood.get(), 0, 0);
    TablePath(*cr);
    cairo_fill(*cr);
  }
  // The rim: a polished bevel along the back and side edges.
  const Mask inside = CoverageOf(kBoardWidth, kBoardHeight, [](cairo_t* cr) {
    TablePath(cr);
    cairo_fill(cr);
  });
  Mask lit(kBoardWidth, kBoardHeight), shade(kBoardWidth, kBoardHeight);
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      const float here = inside.at(x, y);
      // Light falls from the back left: edges facing it catch it.
      lit.ref(x, y) = std::max(0.0f, here - inside.at(x - 2, y - 2)) + 0.5f * std::max(0.0f, here - inside.at(x, y - 3));
      shade.ref(x, y) = std::max(0.0f, here - inside.at(x + 2, y));
    }
  }
  Mask softLit = Blur(lit, 1);
  for (size_t i = 0; i < softLit.v.size(); ++i) softLit.v[i] *= inside.v[i];  // never past the edge
  PaintMask(layer, softLit, Byte(214, 120, 100), 0.55);
  PaintMask(layer, shade, Byte(30, 4, 4), 0.6);

  // The front face: the thickness of the table top, under a polished edge.
  Context cr(layer);
  TablePath(*cr);
  cairo_clip(*cr);
  cairo_pattern_t* face = cairo_pattern_create_linear(0, kFrontFaceTop, 0, kTable.bottom);
  AddStop(face, 0, Byte(60, 12, 10));
  AddStop(face, 1, Byte(28, 5, 5));
  cairo_set_source(*cr, face);
  cairo_rectangle(*cr, 0, kFrontFaceTop, kBoardWidth, kTable.bottom - kFrontFaceTop);
  cairo_fill(*cr);
  cairo_pattern_destroy(face);
  cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, kBoardWidth, 0);
  AddStop(edge, 0, Byte(120, 44, 36), 0.5);
  AddStop(edge, 0.4, Byte(235, 150, 130), 0.85);
  AddStop(edge, 1, Byte(120, 44, 36), 0.5);
  cairo_set_source(*cr, edge);
  cairo_rectangle(*cr, 0, kFrontFaceTop - 1, kBoardWidth, 1.5);
  cairo_fill(*cr);
  cairo_pattern_destroy(edge);
}

// ---- Display --------------------------------------------------------------

void DrawDisplay(Surface& layer) {
  const tk::Rect f = kDisplayFrame, s = kDisplayScreen;
  // Soft shadow on the table, the light being behind and to the left.
  const Mask shadow = Blur(CoverageOf(kBoardWidth, kBoardHeight, [&](cairo_t* cr) {
                             RoundedRect(cr, f.Left + 3, f.Top + 5, f.Width(), f.Height(), 8);
                             cairo_fill(cr);
                           }),
                           8);
  PaintMask(layer, shadow, Byte(12, 0, 0), 0.7);

  Context cr(layer);
  // Brushed steel body.
  RoundedRect(*cr, f.Left, f.Top, f.Width(), f.Height(), 7);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, f.Top, 0, f.Bottom);
  AddStop(body, 0, Byte(214, 216, 222));
  AddStop(body, 0.45, Byte(168, 170, 178));
  AddStop(body, 1, Byte(104, 106, 116));
  cairo_set_source(*cr, body);
  cairo_fill_preserve(*cr);
  cairo_pattern_destroy(body);
  cairo_save(*cr);
  cairo_clip(*cr);
  const Noise brush(0x0dd5eedu);
  for (int y = f.Top; y < f.Bottom; ++y) {
    const double n = brush.at(0.5, y * 0.9) - 0.5;
    SetSource(*cr, n > 0 ? Byte(255, 255, 255) : Byte(0, 0, 0), std::abs(n) * 0.18);
    cairo_rectangle(*cr, f.Left, y, f.Width(), 1);
    cairo_fill(*cr);
  }
  cairo_restore(*cr);
  // Edges: a dark outline, a light chamfer on the top and left.
  RoundedRect(*cr, f.Left + 0.5, f.Top + 0.5, f.Width() - 1, f.Height() - 1, 6.5);
  SetSource(*cr, Byte(36, 36, 42));
  cairo_set_line_width(*cr, 1);
  cairo_stroke(*cr);
  RoundedRect(*cr, f.Left + 1.5, f.Top + 1.5, f.Width() - 3, f.Height() - 3, 5.5);
  cairo_pattern_t* chamfer = cairo_pattern_create_linear(f.Left, f.Top, f.Right, f.Bottom);
  AddStop(chamfer, 0, Byte(255, 255, 255), 0.85);
  AddStop(chamfer, 0.5, Byte(255, 255, 255), 0.15);
  AddStop(chamfer, 1, Byte(0, 0, 0), 0.35);
  cairo_set_source(*cr, chamfer);
  cairo_stroke(*cr);
  cairo_pattern_destroy(chamfer);

  // The recess around the screen: dark, lit on its lower lip.
  const double rl = s.Left - 6, rt = s.Top - 5, rw = s.Width() + 12, rh = s.Height() + 10;
  RoundedRect(*cr, rl, rt, rw, rh, 4);
  cairo_pattern_t* recess = cairo_pattern_create_linear(0, rt, 0, rt + rh);
  AddStop(recess, 0, Byte(18, 18, 22));
  AddStop(recess, 0.8, Byte(44, 44, 52));
  AddStop(recess, 1, Byte(150, 152, 162));
  cairo_set_source(*cr, recess);
  cairo_fill(*cr);
  cairo_pattern_destroy(recess);

  // Screws in the corners.
  for (double sx : {f.Left + 9.0, f.Right - 9.0}) {
    for (double sy : {f.Top + 9.0, f.Bottom - 9.0}) {
      cairo_arc(*cr, sx, sy, 3.6, 0, 2 * M_PI);
      cairo_pattern_t* head = cairo_pattern_create_radial(sx - 1.2, sy - 1.2, 0.3, sx, sy, 3.8);
      AddStop(head, 0, Byte(240, 240, 245));
      AddStop(head, 1, Byte(86, 88, 96));
      cairo_set_source(*cr, head);
      cairo_fill(*cr);
      cairo_pattern_destroy(head);
      cairo_move_to(*cr, sx - 2.6, sy + 1.4);
      cairo_line_to(*cr, sx + 2.6, sy - 1.4);
      SetSource(*cr, Byte(40, 40, 46), 0.9);
      cairo_set_line_width(*cr, 0.9);
      cairo_stroke(*cr);
    }
  }

  // Speaker slots left and right of the screen.
  for (double x0 : {static_cast<double>(f.Left + 9), static_cast<double>(s.Right + 12)}) {
    for (int i = 0; i < 5; ++i) {
      const double y = s.Top + 8 + i * 7;
      RoundedRect(*cr, x0, y, 15, 2.2, 1.1);
      SetSource(*cr, Byte(30, 30, 36));
      cairo_fill(*cr);
      cairo_rectangle(*cr, x0 + 1, y + 2.2, 13, 0.8);
      SetSource(*cr, Byte(255, 255, 255), 0.35);
      cairo_fill(*cr);
    }
  }

  // The screen itself: plain black, pixel-exact, for the labels on it.
  cairo_set_antialias(*cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(*cr, s.Left, s.Top, s.Width(), s.Height());
  SetSource(*cr, Byte(0, 0, 0));
  cairo_fill(*cr);
}

// ---- Lamps ----------------------------------------------------------------

struct LampShape {
  double cx, cy, r;  // the glass dome
  double glowR;      // how far a lit glow reaches
  double bezelY;     // centre of the bezel ring's top face
  double bottomY;    // bottom of the housing
  double footY;      // centre of the foot flange
};

LampShape ShapeOf(const LampSpec& lamp) {
  LampShape s;
  s.glowR = lamp.cut.Width() / 2.0 - kGlowMargin;
  s.cx = lamp.cut.Left + lamp.cut.Width() / 2.0;
  s.cy = lamp.cut.Top + kGlowMargin + s.glowR;
  s.r = s.glowR * 0.66;
  s.bezelY = s.cy + 0.45 * s.r;
  s.bottomY = s.bezelY + 0.55 * s.r;
  s.footY = s.bottomY + 0.1 * s.r;
  return s;
}

void PaintRadial(cairo_t* cr, double cx, double cy, double r0, double r1,
                 std::initializer_list<std::tuple<double, Rgb, double>> stops) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  for (const auto& [offset, color, alpha] : stops) AddStop(p, offset, color, alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void DrawLampShadow(Surface& layer, const LampSpec& lamp) {
  const LampShape s = ShapeOf(lamp);
  Mask m = Blur(CoverageOf(kBoardWidth, kBoardHeight, [&](cairo_t* cr) {
                  Ellipse(cr, s.cx + 0.3 * s.r, s.footY + 0.14 * s.r, 1.5 * s.r, 0.5 * s.r);
                  cairo_fill(cr);
                }),
                static_cast<int>(0.4 * s.r));
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (!lamp.cut.contains(x, y)) m.ref(x, y) = 0;
  PaintMask(layer, m, Byte(10, 0, 0), 0.75);
}

void DrawHousing(cairo_t* cr, const LampSpec& lamp, const LampShape& s) {
  const Rgb metalTint = Mix(Byte(30, 30, 34), lamp.hue.darkGlass, 0.45);
  auto cylinderShade = [&](double halfWidth, Rgb base, double top, double bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(s.cx - halfWidth, 0, s.cx + halfWidth, 0);
    AddStop(p, 0, Scale(base, 0.55));
    AddStop(p, 0.24, Mix(base, Byte(235, 235, 240), 0.5));
    AddStop(p, 0.5, base);
    AddStop(p, 0.86, Scale(base, 0.35));
    AddStop(p, 1, Scale(base, 0.7));
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    (void)top;
    (void)bottom;
  };
  // Foot flange: a low wide disc on the table.
  const double footRx = 1.25 * s.r, footRy = 0.36 * s.r, footT = 0.12 * s.r;
  Ellipse(cr, s.cx, s.footY + footT, footRx, footRy);
  cairo_rectangle(cr, s.cx - footRx, s.footY, 2 * footRx, footT);
  cylinderShade(footRx, Byte(70, 72, 80), 0, 0);
  cairo_fill(cr);
  Ellipse(cr, s.cx, s.footY, footRx, footRy);
  PaintRadial(cr, s.cx - 0.3 * s.r, s.footY - 0.2 * s.r, 0, footRx,
              {{0, Byte(200, 202, 210), 1}, {0.7, Byte(110, 112, 122), 1}, {1, Byte(60, 62, 70), 1}});
  cairo_fill(cr);

  // Housing: a cylinder in the lamp's own dark colour.
  const double hx = 0.92 * s.r, hry = 0.28 * s.r;
  Ellipse(cr, s.cx, s.bottomY, hx, hry);
  cairo_rectangle(cr, s.cx - hx, s.bezelY, 2 * hx, s.bottomY - s.bezelY);
  cylinderShade(hx, metalTint, s.bezelY, s.bottomY);
  cairo_fill(cr);

  // Bezel: a chrome ring that holds the glass.
  const double bx = 1.06 * s.r, by = 0.3 * s.r, bt = 0.14 * s.r;
  Ellipse(cr, s.cx, s.bezelY + bt, bx, by);
  cairo_rectangle(cr, s.cx - bx, s.bezelY, 2 * bx, bt);
  cylinderShade(bx, Byte(150, 152, 160), 0, 0);
  cairo_fill(cr);
  Ellipse(cr, s.cx, s.bezelY, bx, by);
  cairo_pattern_t* top = cairo_pattern_create_linear(s.cx - bx, s.bezelY - by, s.cx + bx, s.bezelY + by);
  AddStop(top, 0, Byte(250, 250, 255));
  AddStop(top, 0.5, Byte(160, 162, 170));
  AddStop(top, 1, Byte(90, 92, 100));
  cairo_set_source(cr, top);
  cairo_fill(cr);
  cairo_pattern_destroy(top);
  // The seat of the glass: a dark groove inside the ring.
  Ellipse(cr, s.cx, s.bezelY, 0.93 * s.r, 0.25 * s.r);
  SetSource(cr, Byte(20, 20, 24), 0.9);
  cairo_fill(cr);
}

void DrawGlass(cairo_t* cr, const LampSpec& lamp, const LampShape& s, bool lit) {
  const LampHue& h = lamp.hue;
  cairo_save(cr);
  // The dome shows above the ring and inside its seat.
  cairo_rectangle(cr, s.cx - 2 * s.r, s.cy - 2 * s.r, 4 * s.r, s.bezelY - (s.cy - 2 * s.r));
  Ellipse(cr, s.cx, s.bezelY, 0.93 * s.r, 0.25 * s.r);
  cairo_clip(cr);
  cairo_arc(cr, s.cx, s.cy, s.r, 0, 2 * M_PI);
  if (lit) {
    PaintRadial(cr, s.cx - 0.08 * s.r, s.cy - 0.12 * s.r, 0, 1.05 * s.r,
                {{0, h.litCore, 1}, {0.28, Mix(h.litCore, h.litGlass, 0.45), 1}, {0.7, h.litGlass, 1}, {1, h.litRim, 1}});
  } else {
    PaintRadial(cr, s.cx - 0.3 * s.r, s.cy - 0.35 * s.r, 0, 1.35 * s.r,
                {{0, Mix(h.darkGlass, Byte(255, 255, 255), 0.22), 1}, {0.4, h.darkGlass, 1}, {1, h.darkRim, 1}});
  }
  cairo_fill(cr);
  // Fresnel rings moulded into the glass.
  cairo_set_line_width(cr, std::max(0.8, 0.05 * s.r));
  for (double k : {0.3, 0.52, 0.74, 0.92}) {
    cairo_arc(cr, s.cx, s.cy + 0.1 * s.r, k * s.r, 0, 2 * M_PI);
    SetSource(cr, lit ? h.litRim : Byte(255, 255, 255), lit ? 0.16 : 0.035);
    cairo_stroke(cr);
  }
  // The filament shows through clear glass only when it is dark.
  if (!lit) {
    cairo_move_to(cr, s.cx - 0.22 * s.r, s.cy + 0.05 * s.r);
    cairo_curve_to(cr, s.cx - 0.1 * s.r, s.cy - 0.2 * s.r, s.cx + 0.1 * s.r, s.cy - 0.2 * s.r, s.cx + 0.22 * s.r,
                   s.cy + 0.05 * s.r);
    SetSource(cr, Mix(h.darkGlass, Byte(220, 200, 170), 0.35), 0.7);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
  // Highlight of the room light, top left, and a faint rim light below right.
  cairo_save(cr);
  cairo_translate(cr, s.cx - 0.38 * s.r, s.cy - 0.46 * s.r);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 0.34 * s.r, 0.19 * s.r);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  PaintRadial(cr, 0, 0, 0, 1, {{0, Byte(255, 255, 255), lit ? 0.55 : 0.8}, {1, Byte(255, 255, 255), 0}});
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_arc(cr, s.cx, s.cy, s.r - 1.2, 0.15 * M_PI, 0.55 * M_PI);
  SetSource(cr, Byte(255, 255, 255), lit ? 0.25 : 0.18);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawGlow(cairo_t* cr, const LampSpec& lamp, const LampShape& s) {
  const Rgb g = lamp.hue.glow;
  cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
  // A pool of light on the lacquer in front of the lamp.
  cairo_save(cr);
  const double poolY = s.footY + 0.15 * s.r, poolRy = std::min(0.42 * s.glowR, lamp.cut.Bottom - kGlowMargin - poolY);
  cairo_translate(cr, s.cx, poolY);
  cairo_scale(cr, s.glowR, poolRy);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  PaintRadial(cr, 0, 0, 0.2, 1, {{0, g, 0.55}, {0.45, g, 0.2}, {1, g, 0}});
  cairo_fill(cr);
  cairo_restore(cr);
  // The halo around the glass.
  cairo_arc(cr, s.cx, s.cy, s.glowR, 0, 2 * M_PI);
  PaintRadial(cr, s.cx, s.cy, 0.82 * s.r, s.glowR, {{0, g, 0.9}, {0.25, g, 0.45}, {0.6, g, 0.13}, {1, g, 0}});
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void DrawLamp(Surface& layer, const LampSpec& lamp, bool lit) {
  DrawLampShadow(layer, lamp);
  Context cr(layer);
  cairo_rectangle(*cr, lamp.cut.Left, lamp.cut.Top, lamp.cut.Width(), lamp.cut.Height());
  cairo_clip(*cr);
  const LampShape s = ShapeOf(lamp);
  DrawHousing(*cr, lamp, s);
  DrawGlass(*cr, lamp, s, lit);
  if (lit) DrawGlow(*cr, lamp, s);
}

}  // namespace

LampStates BoardStates() {
  LampStates lit{};
  for (size_t i = 0; i < kLamps.size(); ++i) lit[i] = kLamps[i].litOnBoard;
  return lit;
}

tk::Bitmap RenderBoard(const LampStates& lit) {
  Surface layer(kBoardWidth, kBoardHeight);
  DrawTable(layer);
  DrawDisplay(layer);
  for (size_t i = 0; i < kLamps.size(); ++i) DrawLamp(layer, kLamps[i], lit[i]);
  return Flatten(layer, [](int, int y) { return ScreenBehindBoard(y); }, kSurroundKey);
}

}  // namespace draw
