// tk::Canvas: the drawing operations the program uses, on a tk::Bitmap.
//
// A canvas has an origin (where its (0, 0) lies on the target bitmap) and a
// clip rectangle in target coordinates, so a control paints in its own
// coordinates onto its form's frame. LineTo leaves out its end point, which the
// gradient and bevel routines rely on for their exact coverage.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/types.h"

namespace tk {

class Bitmap;

enum class PenStyle { Solid, Clear };

struct Pen {
  TColor Color = clBlack;
  int Width = 1;
  PenStyle Style = PenStyle::Solid;
};

struct Brush {
  TColor Color = clWhite;
  const Bitmap* Pattern = nullptr;  // when set, areas are filled with it, tiled from the canvas's (0, 0) (its origin)
};

struct Font {
  std::string Name = "Arial";
  int Height = -13;  // negative: character height in pixels, as the platform gives it
  bool Bold = false;
  TColor Color = clBlack;
  int pixelSize() const { return Height < 0 ? -Height : Height; }
};

enum class Alignment { Left, Center, Right };
enum class Layout { Top, Center, Bottom };

// Draws text: implemented by the backend, which owns the fonts. Text is
// Windows-1252; the renderer converts at its edge.
class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Draws text into box (target coordinates), clipped to clip, aligned as asked,
  // with no background.
  virtual void drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text,
                        Alignment align, Layout layout) = 0;
  // Width and height of text in font, in pixels.
  virtual Point textExtent(const Font& font, std::string_view text) = 0;
};

class Canvas {
 public:
  explicit Canvas(Bitmap* target = nullptr);

  Pen pen;
  Brush brush;
  Font font;

  // at: where the target's top-left pixel lies in the coordinates of the
  // origin and the clip, for a target that holds a band of a larger picture
  // (the band is drawn as that part of the whole would be).
  void setTarget(Bitmap* target, Point at = {});
  Bitmap* target() const { return target_; }
  void setOrigin(Point origin) { origin_ = origin; }
  Point origin() const { return origin_; }
  // Clip in target coordinates (placed at at); reset to the whole target by setTarget.
  void setClip(Rect clip);
  Rect clip() const { return clip_; }

  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);  // from the pen position up to, not including, (x, y)
  Point PenPos() const { return penPos_; }

  void FillRect(const Rect& r);  // with the brush
  void Pixel(int x, int y, uint32_t color);
  uint32_t Pixel(int x, int y) const;

  // Copies src's rectangle srcRect onto dest, stretching when the sizes differ.
  void CopyRect(const Rect& dest, const Bitmap& src, const Rect& srcRect);
  // Draws src at (x, y), leaving out its key colour when src is transparent.
  void Draw(int x, int y, const Bitmap& src);
  // Draws src scaled to dest (nearest pixel), honouring transparency.
  void StretchDraw(const Rect& dest, const Bitmap& src);

  void TextRect(const Rect& box, std::string_view text, Alignment align, Layout layout);
  Point TextExtent(std::string_view text) const;

  // The process-wide text renderer (set by the application from its backend).
  static void setTextRenderer(TextRenderer* renderer);
  static TextRenderer* textRenderer();

 private:
  void plot(int x, int y, uint32_t color);  // canvas coordinates, clipped
  Rect visibleArea() const;
  Point placedOrigin() const { return {origin_.x - at_.x, origin_.y - at_.y}; }
  Bitmap* target_ = nullptr;
  Point at_{};
  Point origin_{};
  Rect clip_{};
  Point penPos_{};
};

}  // namespace tk
