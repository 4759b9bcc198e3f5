#include "report/cairo_canvas.h"

#include <cairo-svg.h>

#include <cmath>
#include <memory>

#include "report/output_file.h"
#include "report/report_plots.h"

namespace report {

void CairoCanvas::use(Colour c, double alpha) {
  cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void CairoCanvas::font(double size, bool bold) {
  cairo_select_font_face(cr_, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, size);
}

void CairoCanvas::clear(Colour c) {
  use(c);
  cairo_paint(cr_);
}

void CairoCanvas::fillRect(const PlotRect& r, Colour c, double alpha) {
  use(c, alpha);
  cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  cairo_fill(cr_);
}

void CairoCanvas::fillCircle(double x, double y, double radius, Colour c) {
  use(c);
  cairo_arc(cr_, x, y, radius, 0, 2 * M_PI);
  cairo_fill(cr_);
}

void CairoCanvas::strokeRect(const PlotRect& r, Colour c, double width) {
  use(c);
  cairo_set_line_width(cr_, width);
  cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  cairo_stroke(cr_);
}

void CairoCanvas::strokeLine(const std::vector<std::pair<double, double>>& points, Colour c, double width,
                             bool dashed) {
  if (points.size() < 2) return;
  use(c);
  cairo_set_line_width(cr_, width);
  static const double kDash[] = {6, 4};
  cairo_set_dash(cr_, dashed ? kDash : nullptr, dashed ? 2 : 0, 0);
  cairo_move_to(cr_, points[0].first, points[0].second);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].first, points[i].second);
  cairo_stroke(cr_);
  cairo_set_dash(cr_, nullptr, 0, 0);
}

double CairoCanvas::textWidth(const std::string& text, double size, bool bold) {
  font(size, bold);
  cairo_text_extents_t e;
  cairo_text_extents(cr_, text.c_str(), &e);
  return e.x_advance;
}

void CairoCanvas::text(const std::string& text, double x, double y, double size, bool bold, Colour c, bool up) {
  font(size, bold);
  use(c);
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  if (up) cairo_rotate(cr_, -M_PI / 2);
  cairo_move_to(cr_, 0, 0);
  cairo_show_text(cr_, text.c_str());
  cairo_new_path(cr_);
  cairo_restore(cr_);
}

namespace {

struct SurfaceOwner {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextOwner {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

cairo_status_t WriteTo(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<OutputFile*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// A cairo fault other than the file's own write error (which the file names).
bool CairoFault(cairo_status_t status, std::string& error) {
  if (status == CAIRO_STATUS_SUCCESS || status == CAIRO_STATUS_WRITE_ERROR) return false;
  error = std::string("nicht schreibbar (") + cairo_status_to_string(status) + ")";
  return true;
}

}  // namespace

bool WriteReportPicture(const Summary& summary, const std::string& path, PictureKind kind, std::string& error) {
  const PlotLayout layout = ReportLayout();
  std::unique_ptr<OutputFile> out = OutputFile::create(path, error);
  if (!out) return false;
  std::unique_ptr<cairo_surface_t, SurfaceOwner> surface(
      kind == PictureKind::kSvg ? cairo_svg_surface_create_for_stream(WriteTo, out.get(), layout.width, layout.height)
                                : cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height));
  {
    std::unique_ptr<cairo_t, ContextOwner> cr(cairo_create(surface.get()));
    CairoCanvas canvas(cr.get());
    DrawReport(canvas, summary, layout);
    if (CairoFault(cairo_status(cr.get()), error)) return false;
  }
  if (kind == PictureKind::kPng) {
    if (CairoFault(cairo_surface_write_to_png_stream(surface.get(), WriteTo, out.get()), error)) return false;
  } else {
    cairo_surface_finish(surface.get());  // the SVG's last bytes
    if (CairoFault(cairo_surface_status(surface.get()), error)) return false;
  }
  surface.reset();
  return out->commit(error);
}

}  // namespace report
