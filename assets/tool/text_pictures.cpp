// A text picture is shown with its black key left out, on a gradient. Its
// soft edges are therefore blended toward the colour it will be shown on, not
// toward black, which would leave a dark fringe around every letter. The
// drop shadow sits one pixel right of and above the letters, as the shadows
// of the program's own labels do.
#include "assets/tool/text_pictures.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace draw {
namespace {

constexpr int kLevels = 12;  // coverage steps of the letters and of their shadow
constexpr int kPad = 1;      // free border, so the bottom-left pixel stays the key

struct Fit {
  double size, x, y;  // font size and where the baseline starts
};

// The largest size at which the letters' ink, with its shadow, fits inside
// the padded picture, and the origin that centres that ink.
Fit FitText(const TextPicture& spec, const Fonts& fonts, int shadowDx, int shadowDy) {
  Surface probe(1, 1);
  Context cr(probe);
  const double roomW = spec.width - 2 * kPad - std::abs(shadowDx);
  const double roomH = spec.height - 2 * kPad - std::abs(shadowDy);
  for (double size = spec.height * 1.5; size > 4; size -= 0.25) {
    fonts.serifBold(*cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(*cr, spec.text, &e);
    if (e.width <= roomW && e.height <= roomH) {
      // Centre the ink of letters plus shadow; round the baseline to a whole
      // pixel so the letters' horizontal strokes stay crisp.
      const double inkLeft = std::min(0, shadowDx), inkTop = std::min(0, shadowDy);
      const double totalW = e.width + std::abs(shadowDx), totalH = e.height + std::abs(shadowDy);
      const double x = (spec.width - totalW) / 2 - inkLeft - e.x_bearing;
      const double y = std::round((spec.height - totalH) / 2 - inkTop - e.y_bearing);
      return {size, x, y};
    }
  }
  throw std::runtime_error(std::string("text does not fit: ") + spec.text);
}

}  // namespace

IndexedPicture DrawTextPicture(const TextPicture& spec, const Fonts& fonts) {
  const int dx = spec.shadowOffset.x, dy = spec.shadowOffset.y;
  const Fit fit = FitText(spec, fonts, dx, dy);
  const Mask letters = CoverageOf(spec.width, spec.height, [&](cairo_t* cr) {
    fonts.serifBold(cr, fit.size);
    cairo_move_to(cr, fit.x, fit.y);
    cairo_show_text(cr, spec.text);
  });

  IndexedPicture out{tk::Bitmap(spec.width, spec.height), {kTextKey}};
  std::map<uint32_t, size_t> indexOf{{kTextKey, 0}};
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      const double t = std::round(letters.at(x, y) * kLevels) / kLevels;
      const double s = std::round(letters.at(x - dx, y - dy) * kLevels) / kLevels;
      uint32_t c = kTextKey;
      if (t > 0 || s > 0) {
        c = Pack(Mix(Mix(spec.behind, spec.shadow, s), spec.face, t));
        if (c == kTextKey) c = 0x010101;  // never the key inside the text
        if (indexOf.emplace(c, out.palette.size()).second) out.palette.push_back(c);
      }
      out.bitmap.setPixel(x, y, c);
    }
  }
  if (out.palette.size() > 256) throw std::runtime_error(std::string("too many colours: ") + spec.file);
  if (out.bitmap.pixel(0, spec.height - 1) != kTextKey) throw std::runtime_error(std::string("key hidden: ") + spec.file);
  return out;
}

}  // namespace draw
