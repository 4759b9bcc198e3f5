// Text for the Win32 backend: GDI draws the glyphs anti-aliased (CreateFontA
// with the program's faces, Arial and Times New Roman), white on black into a
// small 32-bit DIB section; that coverage is then blended in the font's colour
// onto the program's 24-bit pictures.
#pragma once

#include "toolkit/platform/windows_api.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "toolkit/canvas.h"

namespace tk {

class GdiTextRenderer : public TextRenderer {
 public:
  GdiTextRenderer();
  ~GdiTextRenderer() override;
  GdiTextRenderer(const GdiTextRenderer&) = delete;
  GdiTextRenderer& operator=(const GdiTextRenderer&) = delete;

  void drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text, Alignment align,
                Layout layout) override;
  Point textExtent(const Font& font, std::string_view text) override;

  // Whether GDI gave the memory device context every text is drawn in.
  bool ready() const { return dc_ != nullptr; }

  // The face GDI chose for a font (for tests: the machine may lack the one asked for).
  std::string faceName(const Font& font);

 private:
  struct FontDeleter {
    void operator()(HFONT f) const { DeleteObject(f); }
  };
  // The font of a face, weight and pixel size (cached; null when GDI has none).
  HFONT open(const Font& font);
  // A scratch DIB of at least w x h pixels, selected into dc_.
  bool reserve(int w, int h);

  HDC dc_ = nullptr;
  HBITMAP scratch_ = nullptr;
  HGDIOBJ original_ = nullptr;
  uint32_t* scratchBits_ = nullptr;
  int scratchW_ = 0, scratchH_ = 0;
  std::map<std::tuple<std::string, bool, int>, std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>> fonts_;
};

// Windows-1252 to UTF-16, for the wide GDI and user calls: the text stays
// right whatever code page the machine runs under.
std::wstring Cp1252ToWide(std::string_view text);

}  // namespace tk
