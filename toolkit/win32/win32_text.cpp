#include "toolkit/win32/win32_text.h"

#include <algorithm>

#include "toolkit/bitmap.h"
#include "toolkit/system.h"
#include "toolkit/text_ink.h"
#include "toolkit/types.h"

namespace tk {

namespace {

// Room around the measured box: a glyph may reach past its advance (an
// italic's or a last glyph's overhang), and that ink must not be cut off.
constexpr int kMargin = 4;

}  // namespace

std::wstring Cp1252ToWide(std::string_view text) {
  std::string utf8 = cp1252ToUtf8(text);
  std::wstring wide;
  wide.reserve(text.size());
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      len = 2;
    }
    for (size_t k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    wide += static_cast<wchar_t>(cp);
    i += len;
  }
  return wide;
}

GdiTextRenderer::GdiTextRenderer() { dc_ = CreateCompatibleDC(nullptr); }

GdiTextRenderer::~GdiTextRenderer() {
  if (dc_) {
    if (original_) SelectObject(dc_, original_);
    DeleteDC(dc_);
  }
  if (scratch_) DeleteObject(scratch_);
  fonts_.clear();
}

HFONT GdiTextRenderer::open(const Font& font) {
  int size = std::max(1, font.pixelSize());
  auto key = std::make_tuple(font.Name, font.Bold, size);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  // A negative height asks for the character height (the em) in pixels, as
  // the program's font heights mean. Gray anti-aliasing, not ClearType: the
  // coverage must be one value a pixel.
  HFONT f = CreateFontA(-size, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        font.Name.c_str());
  fonts_.emplace(key, std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>(f));
  return f;
}

std::string GdiTextRenderer::faceName(const Font& font) {
  HFONT f = open(font);
  if (!f || !dc_) return {};
  HGDIOBJ old = SelectObject(dc_, f);
  char name[LF_FACESIZE] = {};
  int n = GetTextFaceA(dc_, sizeof name, name);
  SelectObject(dc_, old);
  return n > 0 ? std::string(name) : std::string();
}

bool GdiTextRenderer::reserve(int w, int h) {
  if (w <= scratchW_ && h <= scratchH_ && scratch_) return true;
  w = std::max(w, scratchW_);
  h = std::max(h, scratchH_);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return false;
  HGDIOBJ old = SelectObject(dc_, bmp);
  if (!original_) original_ = old;
  if (scratch_) DeleteObject(scratch_);
  scratch_ = bmp;
  scratchBits_ = static_cast<uint32_t*>(bits);
  scratchW_ = w;
  scratchH_ = h;
  return true;
}

Point GdiTextRenderer::textExtent(const Font& font, std::string_view text) {
  HFONT f = open(font);
  if (!f || !dc_) return {0, 0};
  HGDIOBJ old = SelectObject(dc_, f);
  Point result{0, 0};
  if (text.empty()) {
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc_, &tm)) result = {0, static_cast<int>(tm.tmHeight)};
  } else {
    std::wstring wide = Cp1252ToWide(text);
    SIZE s{};
    if (GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &s)) result = {s.cx, s.cy};
  }
  SelectObject(dc_, old);
  return result;
}

void GdiTextRenderer::drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text,
                               Alignment align, Layout layout) {
  if (text.empty() || target.empty()) return;
  Point size = textExtent(font, text);
  HFONT f = open(font);
  if (!f || size.x <= 0 || size.y <= 0) return;
  const int w = size.x, h = size.y;
  const Point at = PlaceText(box, w, h, align, layout);
  const int x = at.x, y = at.y;

  // The ink may reach into the margins; clip what reaches the target.
  Rect ink{x - kMargin, y, x + w + kMargin, y + h};
  Rect area = ink.intersect(clip).intersect(Rect{0, 0, target.Width(), target.Height()});
  if (area.empty()) return;
  int sw = w + 2 * kMargin;
  if (!reserve(sw, h)) return;

  // White glyphs on black: each pixel's brightness is the glyph's coverage.
  std::fill(scratchBits_, scratchBits_ + static_cast<size_t>(scratchW_) * scratchH_, 0u);
  HGDIOBJ old = SelectObject(dc_, f);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(255, 255, 255));
  SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  std::wstring wide = Cp1252ToWide(text);
  TextOutW(dc_, kMargin, 0, wide.c_str(), static_cast<int>(wide.size()));
  SelectObject(dc_, old);
  GdiFlush();

  // Gray anti-aliasing gives equal channels; the largest is the coverage.
  BlendInk(target, area, ColorToRGB(font.Color), [&](int px, int py) {
    const uint32_t s = scratchBits_[static_cast<size_t>(py - y) * scratchW_ + static_cast<size_t>(px - (x - kMargin))];
    return std::max({s & 0xFF, (s >> 8) & 0xFF, (s >> 16) & 0xFF});
  });
}

}  // namespace tk
