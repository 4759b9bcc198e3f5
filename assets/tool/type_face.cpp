/*
 * Loads two font files through FreeType, wraps them as cairo faces and selects them on a context
 * with one shared set of options. Ownership runs in a chain: cairo holds each FreeType face, and
 * the library must outlive them both, which fixes the order of the teardown.
 */
#include "assets/tool/type_face.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace draw {
namespace {

// cairo tells user data apart by the key's address, so the content doesn't matter.
const cairo_user_data_key_t kFaceKey{};

// cairo keeps font faces in caches beyond our last reference; the FreeType
// face goes when cairo lets go of it.
void ReleaseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Fonts::Fonts(const std::string& serifBoldPath, const std::string& sansBoldPath) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType");
  library_ = library;
  options_ = cairo_font_options_create();
  cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_SLIGHT);
  // Without metric hinting the advances stay fractional, not rounded to whole pixels.
  cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
  try {
    serif_ = load(serifBoldPath);
    sans_ = load(sansBoldPath);
  } catch (...) {
    // The destructor doesn't run when a constructor throws, so whatever was already loaded, such
    // as the serif face when the sans file fails, is freed here.
    release();
    throw;
  }
}

cairo_font_face_t* Fonts::load(const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0)
    throw std::runtime_error("font file not readable: " + path);
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  // From here cairo owns the FreeType face and frees it through ReleaseFace. If attaching fails,
  // no callback is registered, so both are freed by hand, the cairo face first because it refers
  // to the other.
  if (cairo_font_face_set_user_data(cf, &kFaceKey, face, ReleaseFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cf);
    FT_Done_Face(face);
    throw std::runtime_error("cairo font face");
  }
  return cf;
}

Fonts::~Fonts() { release(); }

// Also runs on a half-built object, hence the null checks.
void Fonts::release() {
  if (serif_) cairo_font_face_destroy(serif_);
  if (sans_) cairo_font_face_destroy(sans_);
  serif_ = sans_ = nullptr;
  if (options_) cairo_font_options_destroy(options_);
  options_ = nullptr;
  // Empty cairo's font caches, which release the FreeType faces, before the library goes.
  cairo_debug_reset_static_data();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  library_ = nullptr;
}

void Fonts::use(cairo_t* cr, cairo_font_face_t* face, double pixelSize) const {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, pixelSize);
  cairo_set_font_options(cr, options_);
}

}  // namespace draw
