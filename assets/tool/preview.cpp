/*
 * Composes the finished pictures into whole scenes and writes each as a PNG. A scene is first
 * assembled pixel by pixel in a bitmap, over a gradient or a plain fill, then converted to a cairo
 * surface, because text needs a cairo context. Labels therefore come last and lie over the
 * pictures. Positions are offsets from the reference board's corner or from the list's own corner.
 * A missing picture or a failed write throws and ends the run, leaving the files already written
 * in place.
 */
#include "assets/tool/preview.h"

#include <cmath>
#include <stdexcept>

#include "assets/tool/raster.h"
#include "assets/tool/scene.h"

namespace draw {
namespace {

// With transparent set, pixels of pic's key colour are skipped and show what lies beneath;
// otherwise the whole rectangle is replaced, key colour included. Nothing is clipped here, so the
// caller picks a position where pic fits.
void Blit(tk::Bitmap& on, const tk::Bitmap& pic, int left, int top, bool transparent) {
  const uint32_t key = pic.transparentColor();
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const uint32_t c = pic.pixel(x, y);
      if (!transparent || c != key) on.setPixel(left + x, top + y, c);
    }
}

tk::Bitmap Gradient(int width, int height, Rgb top, Rgb bottom) {
  tk::Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    const uint32_t c = Pack(GradientRow(top, bottom, y, height));
    for (int x = 0; x < width; ++x) b.setPixel(x, y, c);
  }
  return b;
}

// Bitmap pixels are 0x00BBGGRR and cairo wants ARGB, so red and blue change places: 0x0000FF
// becomes 0xFFFF0000. Full alpha makes premultiplied and straight colour the same.
Surface ToSurface(const tk::Bitmap& b, int zoom = 1) {
  Surface s(b.Width() * zoom, b.Height() * zoom);
  for (int y = 0; y < s.Height(); ++y) {
    uint8_t* row = s.row(y);
    for (int x = 0; x < s.Width(); ++x) {
      // Integer division repeats source pixels without smoothing: at zoom 3, columns 0 to 2 read
      // source column 0 and columns 3 to 5 read column 1.
      const uint32_t c = b.pixel(x / zoom, y / zoom);
      const uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      std::copy_n(reinterpret_cast<const uint8_t*>(&argb), 4, row + 4 * x);
    }
  }
  s.markDirty();
  return s;
}

enum class Face { Serif, Sans };

// A label as the program draws it: text centred in a box, no background.
void Label(cairo_t* cr, const Fonts& fonts, Face face, double px, tk::Rect box, const char* text, Rgb color) {
  if (face == Face::Serif)
    fonts.serifBold(cr, px);
  else
    fonts.sansBold(cr, px);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Centring uses the advance width and the font's own height, not the ink of this text, so labels
  // with and without descenders share a baseline. With a box top of 100, height 32, ascent 20 and
  // descent 6, the baseline is 100 + 3 + 20 = 123. Text larger than the box spills over evenly, as
  // nothing clips it.
  const double x = box.Left + (box.Width() - e.x_advance) / 2;
  const double y = box.Top + (box.Height() - (fe.ascent + fe.descent)) / 2 + fe.ascent;
  // Whole pixels keep a label and its shadow exactly the given offset apart.
  cairo_move_to(cr, std::round(x), std::round(y));
  SetSource(cr, color);
  cairo_show_text(cr, text);
}

void LabelWithShadow(cairo_t* cr, const Fonts& fonts, tk::Rect box, const char* text, Rgb face, Rgb shadow,
                     tk::Point shadowOffset, double px, Face kind) {
  // The shadow goes first so that the face covers it where they overlap.
  Label(cr, fonts, kind, px, box.offset(shadowOffset.x, shadowOffset.y), text, shadow);
  Label(cr, fonts, kind, px, box, text, face);
}

void Save(Surface& s, const std::string& path) {
  if (cairo_surface_write_to_png(s.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string WritePreviews(const std::string& dir, const PictureSet& set, const Fonts& fonts) {
  const int sw = kReferenceScreenWidth, sh = kReferenceScreenHeight;
  const int bl = ReferenceBoardLeft(), bt = ReferenceBoardTop();
  const tk::Bitmap backdrop = Gradient(sw, sh, kScreenTop, kScreenBottom);
  std::string written;
  // A path joins the returned list only after its file was written, since Save throws on failure.
  auto save = [&](Surface& s, const std::string& name) {
    Save(s, dir + "/" + name);
    written += dir + "/" + name + "\n";
  };

  {  // The title with the entry, and the message a refused nickname gets.
    tk::Bitmap screen = backdrop;
    Blit(screen, set["schild.bmp"], bl + kPlateBoardX, bt + kPlateBoardY, true);
    // The number subtracted from the board or screen width stands for the picture's width; a
    // picture of another width would sit off centre.
    Blit(screen, set["nik.bmp"], bl + (kBoardWidth - 300) / 2, bt + 55, true);
    Blit(screen, set["zeich.bmp"], bl + (kBoardWidth - 146) / 2, bt + 315, true);
    Blit(screen, set["exis.bmp"], (sw - 516) / 2, 100, true);
    Surface s = ToSurface(screen);
    Context cr(s);
    const tk::Rect nam = tk::Bounds((sw - 113) / 2 + 2, bt + 157, 113, 32);
    LabelWithShadow(*cr, fonts, nam, "AB\u00B7C\u00B7", kEntryText, kEntryShadow, {1, -1}, 21, Face::Serif);
    LabelWithShadow(*cr, fonts, nam.offset(0, 40), "\u00A4\u00A4\u00A4\u00A4\u00A4", kEntryText, kEntryShadow,
                    {1, -1}, 21, Face::Serif);
    save(s, "title.png");
  }

  // Builds the backdrop, the board and the lamps named in shown, then the numbers. A null time
  // leaves its line out, while average is needed in every call.
  auto board = [&](std::initializer_list<const char*> shown, const char* time, const char* average) {
    tk::Bitmap screen = backdrop;
    Blit(screen, set["board.bmp"], bl, bt, true);
    // Names are matched against the lamp table, so a name that no lamp carries is ignored without
    // an error. The cut-out replaces the board's pixels at the place it was taken from, hence no
    // transparency.
    for (const LampSpec& lamp : kLamps)
      for (const char* name : shown)
        if (std::string(name) == lamp.file) Blit(screen, set[lamp.file], bl + lamp.cut.Left, bt + lamp.cut.Top, false);
    Surface s = ToSurface(screen);
    Context cr(s);
    const int lx = (sw - 69) / 2 + 2;
    if (time) Label(*cr, fonts, Face::Sans, 15, tk::Bounds(lx, bt + 285, 69, 21), time, Byte(163, 51, 3));
    Label(*cr, fonts, Face::Sans, 17, tk::Bounds(lx, bt + 305, 69, 21), average, Byte(192, 60, 3));
    return s;
  };
  {
    Surface s = board({"rotd.bmp"}, nullptr, "999");
    save(s, "board_ready.png");
  }
  {
    Surface s = board({"rotd.bmp", "gruen.bmp", "gelb1.bmp", "gelb2.bmp", "gelb3.bmp"}, "250", "624");
    save(s, "board_lamps.png");
  }

  {  // The best list with its button, raised and pressed side by side.
    const int lw = 305, lh = kListHeight;
    // Two lists of 305 with a gap of 10 between them; the fill stays visible only in the gap.
    tk::Bitmap twin(2 * lw + 10, lh);
    twin.fill(0x202020);
    for (int k = 0; k < 2; ++k) {
      tk::Bitmap list = Gradient(lw, lh, kListTop, kListBottom);
      for (int i = 0; i < 4; ++i) {  // the frame the program draws around it
        for (int x = i; x < lw - i; ++x) {
          list.setPixel(x, i, 0xDEDEFF);
          list.setPixel(x, lh - 1 - i, 0x505070);
        }
        // The columns run after the rows and so decide the corners: bottom left ends up light, top
        // right dark.
        for (int y = i; y < lh - i; ++y) {
          list.setPixel(i, y, 0xDEDEFF);
          list.setPixel(lw - 1 - i, y, 0x505070);
        }
      }
      Blit(list, set["bestenliste.bmp"], (lw - 141) / 2, 15, true);
      Blit(list, set[k == 0 ? "obent.bmp" : "untent.bmp"], 86, kButtonListTop, false);
      Blit(twin, list, k * (lw + 10), 0, false);
    }
    Surface s = ToSurface(twin);
    Context cr(s);
    for (int k = 0; k < 2; ++k) {
      // The pressed button's caption moves one pixel right and down, along with its shadow.
      const int ox = k * (lw + 10), off = k;
      for (int row = 0; row < 10; ++row) {
        const char* text = row == 2 ? "17.03.2005  AB C " : "01.01.2005  ZEM";
        // The dark copy is drawn first, the bright one two pixels to the left and below it. Rows
        // are 27 pixels apart, so the tenth starts 243 below the first.
        Label(*cr, fonts, Face::Serif, 19, tk::Bounds(ox + 40, 62 + 27 * row, 160, 24), text, Byte(64, 21, 21));
        Label(*cr, fonts, Face::Serif, 19, tk::Bounds(ox + 38, 64 + 27 * row, 160, 24), text,
              row == 2 ? Byte(255, 255, 0) : Byte(68, 255, 68));
      }
      const tk::Rect cap = tk::Bounds(ox + 90 + off, kButtonListTop + 1 + off, 126, 22);
      Label(*cr, fonts, Face::Serif, 15, cap, "AB C  l\u00F6schen", Byte(0, 0, 0));
      Label(*cr, fonts, Face::Serif, 15, cap.offset(-1, 1), "AB C  l\u00F6schen", Byte(0, 255, 0));
      const tk::Rect hint = tk::Bounds(ox + 109 + off, kButtonListTop + 15 + off, 89, 17);
      Label(*cr, fonts, Face::Serif, 15, hint, "mit Leertaste", Byte(0, 0, 0));
      Label(*cr, fonts, Face::Serif, 15, hint.offset(-1, 1), "mit Leertaste", Byte(0, 255, 0));
    }
    save(s, "list.png");
  }

  {  // The lamps close up: the board, then each lamp switched, three times enlarged.
    const int zoom = 3;
    // The area is in board coordinates; the strip holds it twice, lamps as on the board in the
    // upper half and switched in the lower.
    const tk::Rect area{96, 0, 612, 238};
    tk::Bitmap strip(area.Width(), 2 * area.Height());
    tk::Bitmap on = backdrop;
    Blit(on, set["board.bmp"], bl, bt, true);
    tk::Bitmap switched = on;
    // The lamps go onto switched alone, so the two halves differ just where a lamp was replaced.
    for (const LampSpec& lamp : kLamps) Blit(switched, set[lamp.file], bl + lamp.cut.Left, bt + lamp.cut.Top, false);
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x) {
        strip.setPixel(x, y, on.pixel(bl + area.Left + x, bt + area.Top + y));
        strip.setPixel(x, area.Height() + y, switched.pixel(bl + area.Left + x, bt + area.Top + y));
      }
    Surface s = ToSurface(strip, zoom);
    save(s, "lamps_zoom.png");
  }
  return written;
}

}  // namespace draw
