// Text for the SDL backend: fonts found through fontconfig, glyphs from
// SDL_ttf, blended anti-aliased onto the program's 24-bit pictures.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "toolkit/canvas.h"

namespace tk {

// A font file as fontconfig resolved a face name.
struct FontFile {
  std::string path;
  std::string family;  // the family fontconfig returned (it always returns one)
  bool bold = false;   // the file's own weight is bold
};

// The faces the program names by their metric twins here: Arial is Liberation
// Sans, Times New Roman is Liberation Serif; any other name passes unchanged.
std::string FamilyFor(std::string_view name);
// Asks fontconfig for the family's file; an empty path when it has none.
FontFile FindFontFile(std::string_view name, bool bold);

class SdlTextRenderer : public TextRenderer {
 public:
  SdlTextRenderer();
  ~SdlTextRenderer() override;
  SdlTextRenderer(const SdlTextRenderer&) = delete;
  SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

  void drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text, Alignment align,
                Layout layout) override;
  Point textExtent(const Font& font, std::string_view text) override;

 private:
  struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };
  // The opened font for a face, weight and pixel size (cached; null when no
  // file could be had, and then text is left out).
  TTF_Font* open(const Font& font);

  bool ready_ = false;
  std::map<std::tuple<std::string, bool, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
};

}  // namespace tk
