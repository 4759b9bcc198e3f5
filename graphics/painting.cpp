#include "graphics/painting.h"

#include <cstdint>
#include <vector>

namespace {

struct StopRGB {
  int r, g, b;
};

// The channel of line j of a band of L + 1 lines, truncated toward zero.
int channel(int from, int to, double t) { return static_cast<int>(static_cast<double>(to - from) * t + from); }

}  // namespace

int GradientBandStep(int extent, int bands) {
  // Integer arithmetic, so an exact half is recognised exactly.
  int64_t q = extent / bands;
  int64_t r = extent % bands;
  if (r < 0) {  // floor division for a negative extent
    q -= 1;
    r += bands;
  }
  if (2 * r > bands || (2 * r == bands && (q & 1) != 0)) ++q;
  return static_cast<int>(q);
}

void FillGradient(tk::Canvas& canvas, tk::Rect rect, bool Horizontal, std::span<const tk::TColor> Colors) {
  const int bands = static_cast<int>(Colors.size()) - 1;
  if (bands < 1) return;
  const int extent = Horizontal ? rect.Right - rect.Left : rect.Bottom - rect.Top;

  std::vector<StopRGB> stops;
  stops.reserve(Colors.size());
  for (tk::TColor c : Colors) {
    const uint32_t rgb = tk::ColorToRGB(c);
    stops.push_back({tk::GetRValue(rgb), tk::GetGValue(rgb), tk::GetBValue(rgb)});
  }

  const tk::Pen saved = canvas.pen;
  canvas.pen.Width = 1;
  canvas.pen.Style = tk::PenStyle::Solid;

  const int step = GradientBandStep(extent, bands);
  for (int i = 0; i < bands; ++i) {
    const int lines = (i == bands - 1) ? extent - i * step - 1 : step;  // L: the band draws L + 1 lines
    if (lines < 0) continue;
    const StopRGB& a = stops[i];
    const StopRGB& b = stops[i + 1];
    for (int j = 0; j <= lines; ++j) {
      const int p = i * step + j;
      // Bands that the rounding of the step pushed past the far edge stay
      // inside the rectangle.
      if (p < 0 || p >= extent) continue;
      // A band of one line has no fraction to speak of (0 / 0): it takes the
      // next stop's colour, so the last line of the gradient is always the
      // last stop, as it is for longer bands.
      const double t = lines == 0 ? 1.0 : static_cast<double>(j) / lines;
      canvas.pen.Color = tk::RGB(channel(a.r, b.r, t), channel(a.g, b.g, t), channel(a.b, b.b, t));
      if (Horizontal) {
        canvas.MoveTo(rect.Left + p, rect.Top);
        canvas.LineTo(rect.Left + p, rect.Bottom);
      } else {
        canvas.MoveTo(rect.Left, rect.Top + p);
        canvas.LineTo(rect.Right, rect.Top + p);
      }
    }
  }

  canvas.pen.Width = saved.Width;
  canvas.pen.Style = saved.Style;
  canvas.pen.Color = saved.Color;
}

void DrawBevel(tk::Canvas& canvas, tk::TColor LightColor, tk::TColor DarkColor, int Height, int Width, int Count) {
  // All light frames first: the dark pass then owns the top-right and
  // bottom-right corners and the one pixel the light pass overshoots.
  canvas.pen.Color = LightColor;
  for (int i = 0; i < Count; ++i) {
    canvas.MoveTo(Width - i, i);
    canvas.LineTo(i, i);
    canvas.LineTo(i, Height - i);
  }
  canvas.pen.Color = DarkColor;
  for (int i = 0; i < Count; ++i) {
    canvas.MoveTo(Width - i - 1, i);
    canvas.LineTo(Width - i - 1, Height - i - 1);
    canvas.LineTo(i, Height - i - 1);
  }
}
