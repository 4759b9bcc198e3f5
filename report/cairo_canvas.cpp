// The report's canvas on cairo: an image surface written with cairo's PNG
// encoder, or cairo's SVG surface.
#include <cairo-svg.h>
#include <cairo.h>

#include <cstring>
#include <utility>
#include <numbers>

#include "report/canvas.h"

namespace report {
namespace {

constexpr const char* kFace = "Liberation Sans";

struct SurfaceOwner {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextOwner {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceOwner>;
using Context = std::unique_ptr<cairo_t, ContextOwner>;

// Bridges cairo's C callback to the sink: closure is the address of a ByteSink, which must outlive
// the surface writing to it. A refusal becomes a cairo status, which finish turns into text.
cairo_status_t ToSink(void* closure, const unsigned char* data, unsigned int length) {
  return (*static_cast<ByteSink*>(closure))(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

std::string StatusText(cairo_status_t status) {
  return status == CAIRO_STATUS_WRITE_ERROR ? "Schreibfehler" : cairo_status_to_string(status);
}

// Kind matters only when the surface is made and in finish; the drawing calls are the same for PNG
// and SVG.
class CairoCanvas : public Canvas {
 public:
  enum class Kind { kPng, kSvg };
  CairoCanvas(Kind kind, int width, int height, ByteSink sink) : kind_(kind), sink_(std::move(sink)) {
    // The SVG surface writes as it goes, into sink_, which stays where it is.
    surface_.reset(kind == Kind::kSvg ? cairo_svg_surface_create_for_stream(ToSink, &sink_, width, height)
                                      : cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    // cairo_create does not return null for a surface that failed: it gives a context in an error
    // state, on which drawing does nothing. The constructor therefore needs no check, and fault
    // tells the reason.
    cr_.reset(cairo_create(surface_.get()));
  }

  void setColour(Colour c, double alpha) override {
    cairo_set_source_rgba(cr(), c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
  }
  void setLineWidth(double width) override { cairo_set_line_width(cr(), width); }
  void setDash(double on, double off) override {
    const double dash[] = {on, off};
    // A count of 0 switches dashing off. Passing two zero lengths instead would put the context
    // into an error state.
    cairo_set_dash(cr(), dash, on > 0 ? 2 : 0, 0);
  }
  void moveTo(double x, double y) override { cairo_move_to(cr(), x, y); }
  void lineTo(double x, double y) override { cairo_line_to(cr(), x, y); }
  void rectangle(double x, double y, double w, double h) override { cairo_rectangle(cr(), x, y, w, h); }
  void circle(double cx, double cy, double r) override {
    // Without a new sub-path the arc would be joined to the current point by a straight line.
    cairo_new_sub_path(cr());
    cairo_arc(cr(), cx, cy, r, 0, 2 * std::numbers::pi);
  }
  void fill() override { cairo_fill(cr()); }
  void stroke() override { cairo_stroke(cr()); }
  void paint() override { cairo_paint(cr()); }

  void showText(const std::string& text, double x, double y, double size, bool bold) override {
    useFont(size, bold);
    cairo_move_to(cr(), x, y);
    cairo_show_text(cr(), text.c_str());
    // Showing text leaves a current point behind its end, to which a following lineTo or circle
    // could attach. Clearing it also discards any path begun earlier, so fill or stroke that path
    // before drawing text.
    cairo_new_path(cr());
  }
  double textWidth(const std::string& text, double size, bool bold) override {
    useFont(size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr(), text.c_str(), &e);
    // The advance counts spaces, which the extents' ink width leaves out at the ends.
    return e.x_advance;
  }

  void save() override { cairo_save(cr()); }
  void restore() override { cairo_restore(cr()); }
  void translate(double x, double y) override { cairo_translate(cr(), x, y); }
  void rotate(double radians) override { cairo_rotate(cr(), radians); }

  tk::Result<void> finish() override {
    cairo_status_t status;
    if (kind_ == Kind::kPng) {
      // Pending drawing has to be in the image before its pixels are encoded.
      cairo_surface_flush(surface_.get());
      status = cairo_surface_write_to_png_stream(surface_.get(), ToSink, &sink_);
    } else {
      // Nothing can be drawn after this. The call returns no status, so a sink's refusal is read
      // from the surface afterwards.
      cairo_surface_finish(surface_.get());  // the SVG's last bytes
      status = cairo_surface_status(surface_.get());
    }
    if (status == CAIRO_STATUS_SUCCESS) return {};
    return tk::Error(StatusText(status));
  }
  tk::Result<void> fault() override {
    // A cairo context keeps its first error, so one look at the end covers the drawing calls
    // before it.
    const cairo_status_t status = cairo_status(cr());
    if (status == CAIRO_STATUS_SUCCESS) return {};
    return tk::Error(cairo_status_to_string(status));
  }

 private:
  cairo_t* cr() { return cr_.get(); }
  void useFont(double size, bool bold) {
    cairo_select_font_face(cr(), kFace, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr(), size);
  }

  Kind kind_;
  // Members are destroyed in reverse order, so sink_ must stay declared before surface_: an SVG
  // surface destroyed without finish still writes its remaining bytes through it.
  ByteSink sink_;
  Surface surface_;
  Context cr_;
};

}  // namespace

std::unique_ptr<Canvas> MakePngCanvas(int width, int height, ByteSink sink) {
  return std::make_unique<CairoCanvas>(CairoCanvas::Kind::kPng, width, height, std::move(sink));
}

std::unique_ptr<Canvas> MakeSvgCanvas(int width, int height, ByteSink sink) {
  return std::make_unique<CairoCanvas>(CairoCanvas::Kind::kSvg, width, height, std::move(sink));
}

std::optional<RgbImage> ReadPng(const std::string& path) {
  Surface s(cairo_image_surface_create_from_png(path.c_str()));
  // On failure cairo returns a surface that carries the error, not null, so the status is what
  // tells.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  cairo_surface_flush(s.get());
  RgbImage image;
  image.width = cairo_image_surface_get_width(s.get());
  image.height = cairo_image_surface_get_height(s.get());
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  // Rows may be padded, so bytes are counted by stride and pixels by width: with stride 48 and
  // width 10, the pixel x = 3, y = 2 is read at byte 108 and stored at index 23.
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint32_t p;
      std::memcpy(&p, data + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * static_cast<size_t>(x), 4);
      // Drops the top byte, which is alpha or unused: 0xFF336699 becomes 0x336699.
      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = p & 0xFFFFFF;
    }
  return image;
}

// Cairo requires its objects to be gone by now, so destroy the canvases first.
void ReleaseDrawingLibrary() { cairo_debug_reset_static_data(); }

}  // namespace report
