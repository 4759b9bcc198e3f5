#include "toolkit/sdl/sdl_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "toolkit/bitmap.h"
#include "toolkit/system.h"
#include "toolkit/types.h"

namespace tk {

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;

// Blends one channel of the glyph colour over the target by coverage a.
inline uint8_t Blend(uint8_t glyph, uint8_t under, unsigned a) {
  return static_cast<uint8_t>((glyph * a + under * (255u - a) + 127u) / 255u);
}

}  // namespace

std::string FamilyFor(std::string_view name) {
  if (name == "Arial") return "Liberation Sans";
  if (name == "Times New Roman") return "Liberation Serif";
  return std::string(name);
}

FontFile FindFontFile(std::string_view name, bool bold) {
  FontFile result;
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return result;
  std::string family = FamilyFor(name);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult res = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &res));
  if (!match) return result;
  FcChar8* value = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &value) == FcResultMatch && value)
    result.path = reinterpret_cast<const char*>(value);
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &value) == FcResultMatch && value)
    result.family = reinterpret_cast<const char*>(value);
  int weight = 0;
  if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) == FcResultMatch)
    result.bold = weight >= FC_WEIGHT_DEMIBOLD;
  return result;
}

SdlTextRenderer::SdlTextRenderer() { ready_ = TTF_Init() == 0; }

SdlTextRenderer::~SdlTextRenderer() {
  fonts_.clear();
  if (ready_) TTF_Quit();
}

TTF_Font* SdlTextRenderer::open(const Font& font) {
  if (!ready_) return nullptr;
  int size = std::max(1, font.pixelSize());
  auto key = std::make_tuple(font.Name, font.Bold, size);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  FontFile file = FindFontFile(font.Name, font.Bold);
  // At SDL_ttf's 72 dpi a point is a pixel, so the size is pixels per em, as
  // the platform's negative font height means.
  std::unique_ptr<TTF_Font, FontCloser> opened(file.path.empty() ? nullptr : TTF_OpenFont(file.path.c_str(), size));
  // A face found only in its regular weight is emboldened rather than shown thin.
  if (opened && font.Bold && !file.bold) TTF_SetFontStyle(opened.get(), TTF_STYLE_BOLD);
  TTF_Font* raw = opened.get();
  fonts_.emplace(key, std::move(opened));
  return raw;
}

Point SdlTextRenderer::textExtent(const Font& font, std::string_view text) {
  TTF_Font* f = open(font);
  if (!f) return {0, 0};
  int w = 0;
  int h = TTF_FontHeight(f);
  if (!text.empty()) {
    std::string utf8 = cp1252ToUtf8(text);
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return {0, 0};
  }
  return {w, h};
}

void SdlTextRenderer::drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text,
                               Alignment align, Layout layout) {
  if (text.empty() || target.empty()) return;
  TTF_Font* f = open(font);
  if (!f) return;
  std::string utf8 = cp1252ToUtf8(text);
  uint32_t color = ColorToRGB(font.Color);
  // The glyphs are rendered white; the colour is applied in the blend, so the
  // surface carries coverage only.
  std::unique_ptr<SDL_Surface, SurfaceFree> glyphs(TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!glyphs) return;
  std::unique_ptr<SDL_Surface, SurfaceFree> argb(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return;

  int w = argb->w;
  int h = argb->h;
  int x = box.Left;
  if (align == Alignment::Center) x = box.Left + (box.Width() - w) / 2;
  if (align == Alignment::Right) x = box.Right - w;
  int y = box.Top;
  if (layout == Layout::Center) y = box.Top + (box.Height() - h) / 2;
  if (layout == Layout::Bottom) y = box.Bottom - h;

  Rect area = Rect{x, y, x + w, y + h}.intersect(clip).intersect(Rect{0, 0, target.Width(), target.Height()});
  if (area.empty()) return;
  uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (SDL_MUSTLOCK(argb.get())) SDL_LockSurface(argb.get());
  for (int py = area.Top; py < area.Bottom; ++py) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(py - y) * argb->pitch);
    uint8_t* dst = target.scanLine(py);
    for (int px = area.Left; px < area.Right; ++px) {
      unsigned a = src[px - x] >> 24;
      if (a == 0) continue;
      uint8_t* d = dst + 3 * px;
      d[0] = Blend(b, d[0], a);
      d[1] = Blend(g, d[1], a);
      d[2] = Blend(r, d[2], a);
    }
  }
  if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
}

}  // namespace tk
