#include "toolkit/sdl/sdl_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "toolkit/bitmap.h"
#include "toolkit/system.h"
#include "toolkit/text_ink.h"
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
  // A frame painted in bands asks for every text once a band: one that lies
  // well outside this band is not rendered at all. The measure is the
  // font's, the margin one line height on each side, so no glyph that could
  // reach the band is left out.
  if (int w = 0, h = 0; TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0) {
    const Point at = PlaceText(box, w, h, align, layout);
    const int margin = std::max(h, TTF_FontLineSkip(f));
    Rect reach{at.x - margin, at.y - margin, at.x + w + margin, at.y + h + margin};
    if (reach.intersect(clip).intersect(Rect{0, 0, target.Width(), target.Height()}).empty()) return;
  }
  uint32_t color = ColorToRGB(font.Color);
  // The glyphs are rendered white; the colour is applied in the blend, so the
  // surface carries coverage only.
  std::unique_ptr<SDL_Surface, SurfaceFree> glyphs(TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!glyphs) return;
  std::unique_ptr<SDL_Surface, SurfaceFree> argb(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return;

  const int w = argb->w, h = argb->h;
  const Point at = PlaceText(box, w, h, align, layout);
  Rect area =
      Rect{at.x, at.y, at.x + w, at.y + h}.intersect(clip).intersect(Rect{0, 0, target.Width(), target.Height()});
  if (area.empty()) return;
  if (SDL_MUSTLOCK(argb.get())) SDL_LockSurface(argb.get());
  BlendInk(target, area, color, [&](int px, int py) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(py - at.y) * argb->pitch);
    return row[px - at.x] >> 24;
  });
  if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
}

}  // namespace tk
