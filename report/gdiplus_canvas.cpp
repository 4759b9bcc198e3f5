// The report's canvas on a GDI+ bitmap (gdiplus.dll, part of Windows), written
// with GDI+'s own PNG encoder into a memory stream (ole32's), through its flat
// API. Grey-scale antialiasing
// and pixel centres at half coordinates, as cairo draws, so a fill between
// whole coordinates covers whole pixels.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The memory stream GDI+ encodes into.
#include <objbase.h>
// windows.h first: GDI+ builds on its types.
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <utility>

#include "report/canvas.h"

namespace report {
namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;  // the flat API

// Arial first: Windows has it, and it is Liberation Sans' metric twin.
constexpr const wchar_t* kFaces[] = {L"Arial", L"Liberation Sans"};

// Asks for the length first, then converts. The sizes exclude a terminator: "für" is 4 bytes in
// and 3 characters out. The empty string returns early because MultiByteToWideChar treats a length
// of 0 as an error.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// GDI+ for the process: started with the first canvas, shut down by
// ReleaseDrawingLibrary once no object of it is left.
struct Library {
  ULONG_PTR token = 0;
  bool started = false;
  bool start() {
    // Later canvases share the one start. After a failed start the flag stays false, so the next
    // canvas tries again.
    if (started) return true;
    gp::GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    started = gp::GdiplusStartup(&token, &input, nullptr) == gp::Ok;
    return started;
  }
};
Library& TheLibrary() {
  static Library library;
  return library;
}

std::string StatusText(gp::GpStatus status) { return "GDI+-Fehler " + std::to_string(static_cast<int>(status)); }

bool PngEncoder(CLSID& clsid) {
  UINT count = 0, bytes = 0;
  if (gpx::GdipGetImageEncodersSize(&count, &bytes) != gp::Ok || bytes == 0) return false;
  // The buffer is larger than count structures, because the strings they point to lie in it too.
  // It must therefore live until the search is over; the CLSID found is copied out.
  std::vector<unsigned char> buffer(bytes);
  auto* codecs = reinterpret_cast<gp::ImageCodecInfo*>(buffer.data());
  if (gpx::GdipGetImageEncoders(count, bytes, codecs) != gp::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// Owns raw GDI+ handles, null until created. Calls that may fail go through ok, which notes the
// first failure in fault_, so drawing methods return nothing and carry on. When construction stops
// early, graphics_ stays null and the drawing methods do nothing.
class GdiplusCanvas : public Canvas {
 public:
  GdiplusCanvas(int width, int height, ByteSink sink) : sink_(std::move(sink)) {
    if (!TheLibrary().start()) {
      fault_ = "GDI+ startet nicht";
      return;
    }
    // With stride 0 and no pixel pointer GDI+ allocates the memory itself. The format has no
    // alpha, which makes the picture opaque.
    if (!ok(gpx::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppRGB, nullptr, &bitmap_))) return;
    if (!ok(gpx::GdipGetImageGraphicsContext(bitmap_, &graphics_))) return;
    ok(gpx::GdipSetSmoothingMode(graphics_, gp::SmoothingModeAntiAlias));
    ok(gpx::GdipSetPixelOffsetMode(graphics_, gp::PixelOffsetModeHalf));
    ok(gpx::GdipSetTextRenderingHint(graphics_, gp::TextRenderingHintAntiAlias));
    // The winding rule is cairo's default too: shapes that overlap in one path and run the same
    // way stay filled, where the alternate rule would leave holes.
    ok(gpx::GdipCreatePath(gp::FillModeWinding, &path_));
    gp::GpStringFormat* generic = nullptr;
    // The generic format belongs to GDI+ and is shared, so only a clone is changed and later
    // deleted. Counting trailing spaces makes textWidth an advance width, like cairo's.
    if (ok(gpx::GdipStringFormatGetGenericTypographic(&generic)) && ok(gpx::GdipCloneStringFormat(generic, &format_)))
      ok(gpx::GdipSetStringFormatFlags(format_, gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsNoClip |
                                                    gp::StringFormatFlagsMeasureTrailingSpaces));
    // A missing face is expected and not a fault, so this call bypasses ok; only a failure of the
    // last fallback below is noted.
    for (const wchar_t* face : kFaces)
      if (gpx::GdipCreateFontFamilyFromName(face, nullptr, &family_) == gp::Ok) break;
    if (!family_) ok(gpx::GdipGetGenericFontFamilySansSerif(&family_));
  }
  // Must run before ReleaseDrawingLibrary shuts GDI+ down. The graphics goes before the bitmap it
  // draws on.
  ~GdiplusCanvas() override {
    for (auto& [key, font] : fonts_) gpx::GdipDeleteFont(font);
    if (family_) gpx::GdipDeleteFontFamily(family_);
    if (format_) gpx::GdipDeleteStringFormat(format_);
    if (path_) gpx::GdipDeletePath(path_);
    if (graphics_) gpx::GdipDeleteGraphics(graphics_);
    if (bitmap_) gpx::GdipDisposeImage(bitmap_);
  }
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

  void setColour(Colour c, double alpha) override {
    // Clamped first, since an alpha above 1 would not fit the top byte. Alpha 0.5 gives 127.5,
    // rounded to 128, so colour 33 66 99 (hex) becomes 0x80336699.
    const auto a = static_cast<gp::ARGB>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    argb_ = (a << 24) | (gp::ARGB{c.r} << 16) | (gp::ARGB{c.g} << 8) | c.b;
  }
  void setLineWidth(double width) override { lineWidth_ = static_cast<gp::REAL>(width); }
  void setDash(double on, double off) override { dash_ = {static_cast<gp::REAL>(on), static_cast<gp::REAL>(off)}; }

  // Starting a figure keeps the next line from joining the previous one. The path itself gets
  // nothing yet: the point waits in current_, because GDI+ adds lines by both their ends.
  void moveTo(double x, double y) override {
    if (!graphics_) return;
    ok(gpx::GdipStartPathFigure(path_));
    current_ = {static_cast<gp::REAL>(x), static_cast<gp::REAL>(y)};
    hasCurrent_ = true;
  }
  void lineTo(double x, double y) override {
    if (!graphics_) return;
    const std::pair<gp::REAL, gp::REAL> to{static_cast<gp::REAL>(x), static_cast<gp::REAL>(y)};
    // Without a current point the first lineTo only sets one, as in cairo. After moveTo(10, 10),
    // lineTo(50, 10) adds one segment and lineTo(50, 30) a second, from (50, 10).
    if (hasCurrent_) ok(gpx::GdipAddPathLine(path_, current_.first, current_.second, to.first, to.second));
    current_ = to;
    hasCurrent_ = true;
  }
  void rectangle(double x, double y, double w, double h) override {
    if (!graphics_) return;
    ok(gpx::GdipAddPathRectangle(path_, static_cast<gp::REAL>(x), static_cast<gp::REAL>(y), static_cast<gp::REAL>(w),
                                 static_cast<gp::REAL>(h)));
    // The rectangle is a closed figure, so a lineTo after it starts from its own point.
    hasCurrent_ = false;
  }
  void circle(double cx, double cy, double r) override {
    if (!graphics_) return;
    // GDI+ wants the bounding box: centre (50, 40) with radius 10 becomes corner (40, 30) and size
    // 20 x 20.
    ok(gpx::GdipAddPathEllipse(path_, static_cast<gp::REAL>(cx - r), static_cast<gp::REAL>(cy - r),
                               static_cast<gp::REAL>(2 * r), static_cast<gp::REAL>(2 * r)));
    hasCurrent_ = false;
  }
  void fill() override {
    if (!graphics_) return;
    gp::GpSolidFill* brush = nullptr;
    if (ok(gpx::GdipCreateSolidFill(argb_, &brush))) {
      ok(gpx::GdipFillPath(graphics_, brush, path_));
      gpx::GdipDeleteBrush(brush);
    }
    // Also when no brush could be made: otherwise the old shapes would turn up in the next fill.
    newPath();
  }
  void stroke() override {
    if (!graphics_) return;
    gp::GpPen* pen = nullptr;
    if (ok(gpx::GdipCreatePen1(argb_, lineWidth_, gp::UnitPixel, &pen))) {
      // The pen is new for each stroke and solid by default, so (0, 0) needs no reset. Dividing
      // only here lets setDash and setLineWidth come in either order: dashes of 6 and 3 pixels at
      // width 2 become 3 and 1.5. The width test keeps the division from meeting 0.
      if (dash_.first > 0 && lineWidth_ > 0) {
        // GDI+ counts dashes in pen widths, cairo in pixels.
        const gp::REAL dashes[] = {dash_.first / lineWidth_, dash_.second / lineWidth_};
        ok(gpx::GdipSetPenDashArray(pen, dashes, 2));
      }
      ok(gpx::GdipDrawPath(graphics_, pen, path_));
      gpx::GdipDeletePen(pen);
    }
    newPath();
  }
  void paint() override {
    if (graphics_) ok(gpx::GdipGraphicsClear(graphics_, argb_));
  }

  void showText(const std::string& text, double x, double y, double size, bool bold) override {
    gp::GpFont* f = font(size, bold);
    if (!f || text.empty()) return;
    const std::wstring w = Wide(text);
    // The caller gives the baseline, GDI+ wants the top of the line: with y = 100 and an ascent of
    // 18.1 the box starts at 81.9. Its size of 0 sets no limit, and the format neither wraps nor
    // clips.
    const gp::RectF box{static_cast<gp::REAL>(x), static_cast<gp::REAL>(y - ascent(size, bold)), 0, 0};
    gp::GpSolidFill* brush = nullptr;
    if (ok(gpx::GdipCreateSolidFill(argb_, &brush))) {
      ok(gpx::GdipDrawString(graphics_, w.c_str(), static_cast<INT>(w.size()), f, &box, format_, brush));
      gpx::GdipDeleteBrush(brush);
    }
  }
  double textWidth(const std::string& text, double size, bool bold) override {
    gp::GpFont* f = font(size, bold);
    if (!f || text.empty()) return 0;
    const std::wstring w = Wide(text);
    // A layout of size 0 leaves the text unbounded, so the result is its full width on one line.
    const gp::RectF layout{0, 0, 0, 0};
    gp::RectF bounds{};
    if (!ok(gpx::GdipMeasureString(graphics_, w.c_str(), static_cast<INT>(w.size()), f, &layout, format_, &bounds,
                                   nullptr, nullptr)))
      return 0;
    return bounds.Width;
  }

  void save() override {
    gp::GraphicsState state = 0;
    // Only states really saved are pushed, so restore never gets an invalid one. Colour, line
    // width and dash are members of this class and keep their values across restore.
    if (graphics_ && ok(gpx::GdipSaveGraphics(graphics_, &state))) states_.push_back(state);
  }
  void restore() override {
    // A restore without a matching save does nothing.
    if (!graphics_ || states_.empty()) return;
    ok(gpx::GdipRestoreGraphics(graphics_, states_.back()));
    states_.pop_back();
  }
  void translate(double x, double y) override {
    // Prepended, so the latest call acts first on a point, as in cairo. After translate(20, 100)
    // and rotate by -90 degrees, the label's point (5, 0) lands at (20, 95), turned about the
    // moved origin.
    if (graphics_)
      ok(gpx::GdipTranslateWorldTransform(graphics_, static_cast<gp::REAL>(x), static_cast<gp::REAL>(y),
                                          gp::MatrixOrderPrepend));
  }
  void rotate(double radians) override {
    if (graphics_)
      ok(gpx::GdipRotateWorldTransform(graphics_, static_cast<gp::REAL>(radians * 180 / std::numbers::pi),
                                       gp::MatrixOrderPrepend));
  }

  tk::Result<void> finish() override {
    // Without a bitmap the constructor has already set fault_, either for the start of GDI+ or for
    // the bitmap.
    if (!bitmap_) return tk::Error(fault_);
    // Waits until the drawing has reached the bitmap, which is encoded next.
    gpx::GdipFlush(graphics_, gp::FlushIntentionSync);
    CLSID png;
    if (!PngEncoder(png)) return tk::Error("GDI+ hat keinen PNG-Kodierer");
    IStream* stream = nullptr;
    // TRUE ties the memory to the stream: Release frees it, so the sink must have had the bytes
    // before that.
    if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) return tk::Error("kein Speicher für das Bild");
    tk::Result<void> written;
    const gp::GpStatus status = gpx::GdipSaveImageToStream(bitmap_, stream, &png, nullptr);
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (status != gp::Ok) {
      written = tk::Error(StatusText(status));
    } else if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK || GetHGlobalFromStream(stream, &memory) != S_OK) {
      written = tk::Error("das Bild ist nicht lesbar");
    } else if (const void* bytes = GlobalLock(memory)) {
      // The length comes from the stream, as the memory block behind it may be larger. The sink
      // gets the whole picture in one call.
      const bool taken = sink_(static_cast<const unsigned char*>(bytes), static_cast<size_t>(stat.cbSize.QuadPart));
      GlobalUnlock(memory);
      if (!taken) written = tk::Error("Schreibfehler");
    } else {
      written = tk::Error("das Bild ist nicht lesbar");
    }
    stream->Release();
    return written;
  }
  // finish reports drawing faults only when there is no bitmap; with one, a picture with failed
  // drawing calls can still be encoded. Callers therefore need to ask here as well.
  tk::Result<void> fault() override {
    if (fault_.empty()) return {};
    return tk::Error(fault_);
  }

 private:
  // Keeps the first failure: a later call on a broken object tells less.
  bool ok(gp::GpStatus status) {
    if (status != gp::Ok && fault_.empty()) fault_ = StatusText(status);
    return status == gp::Ok;
  }
  void newPath() {
    // The path and the current point are reset together: a leftover point would make the next
    // lineTo draw from the old shape.
    gpx::GdipResetPath(path_);
    hasCurrent_ = false;
  }
  gp::GpFont* font(double size, bool bold) {
    if (!graphics_ || !family_) return nullptr;
    // Looking up an absent key inserts null, which marks the font as not yet made. If creation
    // fails the slot stays null, and the next call tries again.
    auto& slot = fonts_[{size, bold}];
    if (!slot)
      ok(gpx::GdipCreateFont(family_, static_cast<gp::REAL>(size), bold ? gp::FontStyleBold : gp::FontStyleRegular,
                             gp::UnitPixel, &slot));
    return slot;
  }
  // From the top of the line to its baseline, in pixels.
  double ascent(double size, bool bold) {
    const INT style = bold ? gp::FontStyleBold : gp::FontStyleRegular;
    UINT16 em = 0, cellAscent = 0;
    if (gpx::GdipGetEmHeight(family_, style, &em) != gp::Ok ||
        gpx::GdipGetCellAscent(family_, style, &cellAscent) != gp::Ok || em == 0)
      return size * 0.905;  // Liberation Sans' ascent
    // Scales from the font's design units: em 2048 and cell ascent 1854 at size 20 give about 18.1
    // pixels. size is a double, so no integer division cuts the result.
    return size * cellAscent / em;
  }

  gp::GpBitmap* bitmap_ = nullptr;
  gp::GpGraphics* graphics_ = nullptr;
  gp::GpPath* path_ = nullptr;
  gp::GpStringFormat* format_ = nullptr;
  gp::GpFontFamily* family_ = nullptr;
  // One font for each size and weight asked for, kept until the destructor, since measuring and
  // drawing ask for the same ones repeatedly.
  std::map<std::pair<double, bool>, gp::GpFont*> fonts_;
  std::vector<gp::GraphicsState> states_;
  gp::ARGB argb_ = 0xFF000000;
  gp::REAL lineWidth_ = 2;  // cairo's default
  std::pair<gp::REAL, gp::REAL> dash_{0, 0};
  std::pair<gp::REAL, gp::REAL> current_{0, 0};
  bool hasCurrent_ = false;
  ByteSink sink_;
  std::string fault_;
};

}  // namespace

std::unique_ptr<Canvas> MakePngCanvas(int width, int height, ByteSink sink) {
  return std::make_unique<GdiplusCanvas>(width, height, std::move(sink));
}

std::optional<RgbImage> ReadPng(const std::string& path) {
  // GDI+ decodes more than PNG: the signature says whether it is one.
  char signature[8] = {};
  std::ifstream in(std::filesystem::path(Wide(path)), std::ios::binary);
  // A file shorter than the 8 bytes fails the read and is rejected too.
  if (!in.read(signature, sizeof signature) || std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
  in.close();
  if (!TheLibrary().start()) return std::nullopt;
  gp::GpBitmap* bitmap = nullptr;
  if (gpx::GdipCreateBitmapFromFile(Wide(path).c_str(), &bitmap) != gp::Ok) return std::nullopt;
  RgbImage image;
  UINT w = 0, h = 0;
  gpx::GdipGetImageWidth(bitmap, &w);
  gpx::GdipGetImageHeight(bitmap, &h);
  const gp::GpRect all{0, 0, static_cast<INT>(w), static_cast<INT>(h)};
  gp::BitmapData data{};
  bool read = false;
  // Asking for 32-bit ARGB makes GDI+ convert from the file's own format, so the loop below
  // handles just one layout.
  if (gpx::GdipBitmapLockBits(bitmap, &all, gp::ImageLockModeRead, PixelFormat32bppARGB, &data) == gp::Ok) {
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.pixels.resize(static_cast<size_t>(w) * h);
    for (UINT y = 0; y < h; ++y) {
      // Stride is signed and negative for a bitmap stored bottom-up, so the offset is computed in
      // a signed type.
      const auto* row = static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
      for (UINT x = 0; x < w; ++x) {
        uint32_t p;
        std::memcpy(&p, row + 4 * static_cast<size_t>(x), 4);  // 0xAARRGGBB
        image.pixels[static_cast<size_t>(y) * w + x] = p & 0xFFFFFF;
      }
    }
    gpx::GdipBitmapUnlockBits(bitmap, &data);
    read = true;
  }
  gpx::GdipDisposeImage(bitmap);
  // The bitmap is released by now on both ways; a failed lock must not pass for an empty picture.
  if (!read) return std::nullopt;
  return image;
}

void ReleaseDrawingLibrary() {
  Library& library = TheLibrary();
  // Nothing to shut down if no canvas or ReadPng started GDI+, or if this has run already.
  if (!library.started) return;
  gp::GdiplusShutdown(library.token);
  // Lets a later canvas start GDI+ again.
  library.started = false;
}

}  // namespace report
