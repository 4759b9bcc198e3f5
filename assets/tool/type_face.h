// The font faces of the pictures, loaded from their files for cairo. Loading
// by path (not by family name through the font configuration) keeps the
// pictures the same on every machine that has the files.
#pragma once

#include <cairo.h>

#include <string>

namespace draw {

class Fonts {
 public:
  Fonts(const std::string& serifBoldPath, const std::string& sansBoldPath);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Select a face at a pixel size on cr, with fixed rendering options.
  void serifBold(cairo_t* cr, double pixelSize) const { use(cr, serif_, pixelSize); }
  void sansBold(cairo_t* cr, double pixelSize) const { use(cr, sans_, pixelSize); }

 private:
  void use(cairo_t* cr, cairo_font_face_t* face, double pixelSize) const;
  cairo_font_face_t* load(const std::string& path);
  void release();

  void* library_ = nullptr;  // FT_Library, kept out of this header
  cairo_font_face_t* serif_ = nullptr;
  cairo_font_face_t* sans_ = nullptr;
  cairo_font_options_t* options_ = nullptr;
};

}  // namespace draw
