#include "graphics/lumo_fade.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/blend_step.h"
#include "toolkit/application.h"
#include "toolkit/system.h"

TLumoFade::TLumoFade(tk::Form& parent) : tk::GraphicControl(parent) {
  FromBitmap_.setPixelFormat24();
  ShowBitmap_.canvas().brush.Color = ColorFrom_;
  ToBitmap_.canvas().brush.Color = ColorTo_;  // the canvas default, white, as ColorTo
  PicFrom_.onChange = [this] { pictureChanged(); };
  PicTo_.onChange = [this] { pictureChanged(); };
  setBounds(Left(), Top(), 75, 75);  // runs Reset through boundsChanged
  ShowBitmap_.setSize(Width(), Height());
}

TLumoFade::~TLumoFade() {
  // The pictures' notices point at this control; none may run from here on.
  PicFrom_.onChange = nullptr;
  PicTo_.onChange = nullptr;
}

void TLumoFade::fire(const TNotifyEvent& e) {
  if (e) e(this);
}

void TLumoFade::pictureChanged() {
  // While the pictures are swapped for a reverse pass, exchanging them back
  // must not rebuild the buffers half-way.
  if (Swapped_) return;
  Reset();
  Invalidate();
}

void TLumoFade::setColorFrom(tk::TColor color) {
  if (color == ColorFrom_) return;
  ColorFrom_ = color;
  ShowBitmap_.canvas().brush.Color = color;
  Reset();
  Invalidate();
}

void TLumoFade::setColorTo(tk::TColor color) {
  if (color == ColorTo_) return;
  ColorTo_ = color;
  ToBitmap_.canvas().brush.Color = color;
  Reset();
  Invalidate();
}

void TLumoFade::setDisolvRate(int rate) {
  DisolvRate_ = rate;
  if (DisolvRate_ < 1) DisolvRate_ = 1;
  const int64_t area = static_cast<int64_t>(std::max(Width(), 0)) * std::max(Height(), 0);
  if (DisolvRate_ > area) DisolvRate_ = static_cast<int>(area);
}

void TLumoFade::setBlendRate(int rate) { BlendRate_ = std::clamp(rate, 1, 255); }

void TLumoFade::setStretchToFit(bool on) {
  if (on == StretchToFit_) return;
  StretchToFit_ = on;
  Reset();
  Invalidate();
}

void TLumoFade::boundsChanged() {
  Reset();
  Invalidate();
}

void TLumoFade::paint(tk::Canvas& canvas) { canvas.Draw(0, 0, ShowBitmap_); }

void TLumoFade::MouseEnter() { fire(OnMouseEnter_); }

void TLumoFade::MouseLeave() { fire(OnMouseLeave_); }

// ---------------------------------------------------------------------------
// Rendering

void TLumoFade::sizeAndFill(tk::Bitmap& target) {
  target.setSize(Width(), Height());
  target.canvas().FillRect(tk::Rect{0, 0, target.Width(), target.Height()});  // with its fill colour
}

void TLumoFade::StretchIcon(const tk::Bitmap& icon, tk::Bitmap& target, tk::TColor color) {
  tk::Bitmap temp(icon.Width(), icon.Height());
  temp.canvas().brush.Color = color;
  temp.canvas().FillRect(tk::Rect{0, 0, temp.Width(), temp.Height()});
  temp.canvas().Draw(0, 0, icon);
  target.canvas().StretchDraw(tk::Rect{0, 0, Width(), Height()}, temp);
}

void TLumoFade::renderStretched(const tk::Picture& picture, tk::Bitmap& target, tk::TColor color) {
  target.setSize(Width(), Height());
  const tk::Rect whole{0, 0, target.Width(), target.Height()};
  if (picture.empty()) {
    target.canvas().FillRect(whole);
    return;
  }
  if (picture.kind() == tk::GraphicKind::Metafile) target.canvas().FillRect(whole);
  if (picture.kind() == tk::GraphicKind::Icon) {
    StretchIcon(picture.graphic(), target, color);
  } else {
    target.canvas().StretchDraw(whole, picture.graphic());
  }
}

void TLumoFade::renderUnscaled(const tk::Picture& picture, tk::Bitmap& target) {
  target.setSize(Width(), Height());
  if (picture.kind() == tk::GraphicKind::Metafile || picture.kind() == tk::GraphicKind::Icon) {
    target.canvas().FillRect(tk::Rect{0, 0, target.Width(), target.Height()});
  }
  target.canvas().Draw(0, 0, picture.graphic());
}

void TLumoFade::Reset() {
  ShowBitmap_.setPixelFormat24();
  ToBitmap_.setPixelFormat24();
  FromBitmap_.setPixelFormat24();

  if (Swapped_) {
    // The end of a reverse pass: pictures, colours and stretch mode go back.
    std::swap(ColorFrom_, ColorTo_);
    tk::Picture temp;
    temp.Assign(PicFrom_);
    PicFrom_.Assign(PicTo_);
    PicTo_.Assign(temp);
    ShowBitmap_.canvas().brush.Color = ColorFrom_;
    ToBitmap_.canvas().brush.Color = ColorTo_;
    Swapped_ = false;
    StretchToFit_ = SavedStretchToFit_;
  }

  if (StretchToFit_) {
    renderStretched(PicFrom_, ShowBitmap_, ColorFrom_);
    renderStretched(PicTo_, ToBitmap_, ColorTo_);
  } else {
    // A size change here runs Reset again, nested; the nested run sets the
    // same size, so the nesting ends there and this level then completes.
    const bool hasFrom = !PicFrom_.empty(), hasTo = !PicTo_.empty();
    if (hasTo && !hasFrom) {
      setBounds(Left(), Top(), PicTo_.Width(), PicTo_.Height());
      renderUnscaled(PicTo_, ToBitmap_);
      sizeAndFill(ShowBitmap_);
    } else if (hasFrom && !hasTo) {
      setBounds(Left(), Top(), PicFrom_.Width(), PicFrom_.Height());
      renderUnscaled(PicFrom_, ShowBitmap_);
      sizeAndFill(ToBitmap_);
    } else if (!hasFrom && !hasTo) {
      sizeAndFill(ShowBitmap_);
      sizeAndFill(ToBitmap_);
    } else {
      setBounds(Left(), Top(), PicFrom_.Width(), PicFrom_.Height());
      renderUnscaled(PicFrom_, ShowBitmap_);
      renderStretched(PicTo_, ToBitmap_, ColorTo_);  // scaled to PicFrom's size
    }
  }

  FromBitmap_.setSize(ShowBitmap_.Width(), ShowBitmap_.Height());
  Invalidate();
  fire(OnReset_);
}

// ---------------------------------------------------------------------------
// Fades

void TLumoFade::afterStep(bool handleMessages) {
  Repaint();
  if (handleMessages && ProcessMsgs_) tk::Application::instance().ProcessMessages();
}

void TLumoFade::runBlendSteps() {
  FromBitmap_.canvas().Draw(0, 0, ShowBitmap_);
  const int rate = BlendRate_;
  for (int step = 0; step <= rate; ++step) {
    const int w = step * 32 / rate;
    // Equal sizes make the three runs the same stride x height bytes; a
    // handler run between steps may have rebuilt them, so take the pointers
    // and the length afresh and never run past the smallest.
    const size_t bytes = std::min({ShowBitmap_.byteSize(), FromBitmap_.byteSize(), ToBitmap_.byteSize()});
    BlendStep(ShowBitmap_.data(), FromBitmap_.data(), ToBitmap_.data(), bytes, w);
    afterStep(true);
  }
}

void TLumoFade::Blend() {
  Reset();
  if (BlendRate_ < 1) throw ELumoFade("BlendRate must be between 0 and 256");
  fire(OnBegin_);
  runBlendSteps();
  if (AutoReverse_) {
    tk::Sleep(static_cast<uint32_t>(std::max(SwapDelay_, 0)) * 1000u);
    if (SwapOnReverse_) {
      DissolveReverse();
    } else {
      BlendReverse();
    }
  }
  fire(OnEnd_);
}

void TLumoFade::swapForReverse() {
  SavedStretchToFit_ = StretchToFit_;
  StretchToFit_ = true;
  ShowBitmap_.canvas().brush.Color = ColorTo_;
  ToBitmap_.canvas().brush.Color = ColorFrom_;
  std::swap(ColorFrom_, ColorTo_);
  // Swapped is still false: each of the two copies rebuilds the buffers.
  tk::Picture temp;
  temp.Assign(PicFrom_);
  PicFrom_.Assign(PicTo_);
  PicTo_.Assign(temp);
  Reset();
  Swapped_ = true;
}

void TLumoFade::BlendReverse() {
  swapForReverse();
  if (BlendRate_ >= 1) runBlendSteps();
  Reset();
}

void TLumoFade::ShufflePixels() {
  const int w = std::max(Width(), 0), h = std::max(Height(), 0);
  PixelCount_ = w * h;
  PixelOrder_.assign(static_cast<size_t>(PixelCount_), PixelPos{});
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) PixelOrder_[static_cast<size_t>(r) * w + c] = {r, c};
  tk::Randomize();
  for (int j = 0; j < PixelCount_; ++j) {
    const uint32_t k = tk::Random(static_cast<uint32_t>(PixelCount_));
    std::swap(PixelOrder_[j], PixelOrder_[k]);
  }
}

void TLumoFade::DissolveReverse() {
  swapForReverse();
  ShufflePixels();
  // At least one pixel a step, whatever DisolvRate says: a rate below 1 is
  // one step, a rate above the pixel count one pixel a step; a control
  // without area has nothing to dissolve.
  if (PixelCount_ > 0) {
    const int rate = std::clamp(DisolvRate_, 1, PixelCount_);
    const int perStep = PixelCount_ / rate;
    const int fullSteps = PixelCount_ / perStep;
    auto copyPixels = [this](int first, int end) {
      // A handler run between steps (ProcessMsgs) may have resized the
      // buffers or run another dissolve.
      end = std::min(end, static_cast<int>(PixelOrder_.size()));
      for (int i = first; i < end; ++i) {
        const PixelPos p = PixelOrder_[i];
        if (p.row >= ShowBitmap_.Height() || p.row >= ToBitmap_.Height() || p.column >= ShowBitmap_.Width() ||
            p.column >= ToBitmap_.Width())
          continue;
        std::memcpy(ShowBitmap_.scanLine(p.row) + 3 * p.column, ToBitmap_.scanLine(p.row) + 3 * p.column, 3);
      }
    };
    for (int s = 0; s < fullSteps; ++s) {
      copyPixels(s * perStep, s * perStep + perStep);
      afterStep(true);
    }
    copyPixels(fullSteps * perStep, PixelCount_);
    afterStep(false);
  }
  PixelOrder_.clear();
  PixelOrder_.shrink_to_fit();
  Reset();
}
