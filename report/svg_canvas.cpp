// The report's SVG where cairo is not there (Windows): the canvas's calls
// written out as SVG elements, coordinates through the current transform as
// cairo takes them (at the time a path is built), text as <text> elements in
// the report's face, its widths measured on the platform's image canvas so
// the layout is the PNG's.
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "report/canvas.h"

namespace report {
namespace {

// x' = a x + c y + e, y' = b x + d y + f, as SVG's matrix(a b c d e f).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  std::pair<double, double> apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  // Folds two transforms into one matrix, so a point needs a single apply however many calls came
  // before. With a translation by (10, 20) as this and a quarter turn as inner, the result is {0,
  // 1, -1, 0, 10, 20} and takes (1, 0) to (10, 21): turned first, then moved.
  Affine then(const Affine& inner) const {  // this after inner: user coordinates go through inner first
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,     a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
};

std::string Number(double v) {
  // What would round to zero becomes plain 0, since a small negative value would otherwise print
  // as "-0.000" and end up as "-0".
  if (std::fabs(v) < 0.0005) v = 0;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string s(buf, ec == std::errc() ? end : buf);
  // 12.500 as 12.5, 3.000 as 3: shorter, and the same number.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Reached when all three decimals were zeros. The dot has stopped the loop above, so 100.000
    // becomes 100 and not 1.
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

std::string Hex(Colour c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = "#";
  for (uint8_t part : {c.r, c.g, c.b}) {
    s += kDigits[part >> 4];
    s += kDigits[part & 15];
  }
  return s;
}

// The parts one after the other (appending, rather than chains of +).
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// One pass over the source text, so the ampersands of the replacements are not escaped again.
// Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string Escaped(const std::string& text) {
  std::string s;
  for (char ch : text) {
    switch (ch) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      default:
        s += ch;
    }
  }
  return s;
}

// Path calls collect already transformed points in path_; fill and stroke turn them into an
// element at the end of body_, and finish wraps body_ into the document. Later elements lie over
// earlier ones, so the order of calls is the order of painting.
class SvgCanvas : public Canvas {
 public:
  SvgCanvas(int width, int height, ByteSink sink, std::unique_ptr<Canvas> measure)
      : width_(width), height_(height), sink_(std::move(sink)), measure_(std::move(measure)) {}

  void setColour(Colour c, double alpha) override {
    state_.colour = c;
    state_.alpha = alpha;
  }
  void setLineWidth(double width) override { state_.lineWidth = width; }
  void setDash(double on, double off) override { state_.dash = {on, off}; }

  void moveTo(double x, double y) override {
    auto [px, py] = state_.transform.apply(x, y);
    path_ += Join({"M", Number(px), " ", Number(py)});
    hasCurrent_ = true;
  }
  void lineTo(double x, double y) override {
    // SVG path data has to begin with a move, so a line with no current point starts the subpath
    // itself.
    if (!hasCurrent_) return moveTo(x, y);
    auto [px, py] = state_.transform.apply(x, y);
    path_ += Join({"L", Number(px), " ", Number(py)});
  }
  void rectangle(double x, double y, double w, double h) override {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    path_ += "Z";
    hasCurrent_ = false;
  }
  void circle(double cx, double cy, double r) override {
    // The report turns only text: a circle keeps its radius.
    auto [px, py] = state_.transform.apply(cx, cy);
    // Two half arcs, because SVG draws nothing for an arc that ends where it starts. With centre
    // (50, 50) and radius 10, x runs from 60 to 40 and back to 60.
    const std::string arc = Join({"A", Number(r), " ", Number(r), " 0 1 0 "});
    path_ += Join({"M", Number(px + r), " ", Number(py), arc, Number(px - r), " ", Number(py), arc, Number(px + r), " ",
                   Number(py), "Z"});
    hasCurrent_ = false;
  }
  // Uses the path up: a shape to be both filled and stroked has to be built again for the second
  // call.
  void fill() override {
    if (!path_.empty()) body_ += Join({"<path d=\"", path_, "\"", paint("fill"), "/>\n"});
    newPath();
  }
  void stroke() override {
    if (!path_.empty()) {
      body_ += Join({"<path d=\"", path_, "\" fill=\"none\"", paint("stroke"), " stroke-width=\"",
                     Number(state_.lineWidth), "\""});
      // An "on" length of 0, the initial state, means a solid line.
      if (state_.dash.first > 0)
        body_ += Join({" stroke-dasharray=\"", Number(state_.dash.first), " ", Number(state_.dash.second), "\""});
      body_ += "/>\n";
    }
    newPath();
  }
  // Covers the whole canvas whatever the transform, and leaves a path under construction alone.
  void paint() override {
    body_ += Join({"<rect width=\"", std::to_string(width_), "\" height=\"", std::to_string(height_), "\"",
                   this->paint("fill"), "/>\n"});
  }

  void showText(const std::string& text, double x, double y, double size, bool bold) override {
    const Affine& t = state_.transform;
    // Unlike path points, x and y are written untransformed and the matrix goes along as an
    // attribute, so the letters turn together with their position. The identity is left out.
    body_ += Join({"<text x=\"", Number(x), "\" y=\"", Number(y), "\" font-size=\"", Number(size), "\""});
    if (bold) body_ += " font-weight=\"bold\"";
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1 || t.e != 0 || t.f != 0)
      body_ += Join({" transform=\"matrix(", Number(t.a), " ", Number(t.b), " ", Number(t.c), " ", Number(t.d), " ",
                     Number(t.e), " ", Number(t.f), ")\""});
    body_ += Join({paint("fill"), ">", Escaped(text), "</text>\n"});
    newPath();
  }
  double textWidth(const std::string& text, double size, bool bold) override {
    // The width is 0 without a measuring canvas; fault() reports that case as an error.
    return measure_ ? measure_->textWidth(text, size, bold) : 0;
  }

  // Copies colour, alpha, line width, dash and transform. The path is not part of the state, so it
  // survives a restore.
  void save() override { saved_.push_back(state_); }
  void restore() override {
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
  }
  // The new step goes in as the inner one and so acts in the current user coordinates: after a
  // quarter turn, translate(10, 0) moves 10 down the page.
  void translate(double x, double y) override { state_.transform = state_.transform.then({1, 0, 0, 1, x, y}); }
  void rotate(double radians) override {
    const double cs = std::cos(radians), sn = std::sin(radians);
    state_.transform = state_.transform.then({cs, sn, -sn, cs, 0, 0});
  }

  tk::Result<void> finish() override {
    const std::string w = std::to_string(width_), h = std::to_string(height_);
    const std::string text =
        Join({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", w,
              "\" height=\"", h, "\" viewBox=\"0 0 ", w, " ", h,
              "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\">\n", body_, "</svg>\n"});
    // The sink gets the whole document in one call, and only here; false from it becomes the
    // error.
    if (sink_(reinterpret_cast<const unsigned char*>(text.data()), text.size())) return {};
    return tk::Error("Schreibfehler");
  }
  tk::Result<void> fault() override { return measure_ ? measure_->fault() : tk::Error("kein Maß für Text"); }

 private:
  struct State {
    Colour colour{0, 0, 0};
    double alpha = 1;
    double lineWidth = 2;  // cairo's default
    std::pair<double, double> dash{0, 0};
    Affine transform;
  };
  std::string paint(const char* what) const {
    std::string s = Join({" ", what, "=\"", Hex(state_.colour), "\""});
    if (state_.alpha < 1) s += Join({" ", what, "-opacity=\"", Number(state_.alpha), "\""});
    return s;
  }
  void newPath() {
    path_.clear();
    hasCurrent_ = false;
  }

  int width_, height_;
  ByteSink sink_;
  std::unique_ptr<Canvas> measure_;
  State state_;
  std::vector<State> saved_;
  std::string path_, body_;
  bool hasCurrent_ = false;
};

}  // namespace

std::unique_ptr<Canvas> MakeSvgCanvas(int width, int height, ByteSink sink) {
  // Text is measured as the PNG sets it; the measuring canvas puts nothing out.
  return std::make_unique<SvgCanvas>(width, height, std::move(sink),
                                     MakePngCanvas(1, 1, [](const unsigned char*, size_t) { return true; }));
}

}  // namespace report
