// TLumoFade: a windowless picture control that shows one of two pictures and
// turns one into the other in place, by a blend in BlendRate + 1 steps or by
// a dissolve in a random pixel order. Every step is painted to the screen at
// once; each fade returns only when it is complete (there is no timer).
//
// Index:
//   properties     - PicFrom/PicTo are copied in; colour, stretch and bounds
//                    changes rebuild the buffers (Reset)
//   Reset          - renders ShowBitmap from PicFrom and ToBitmap from PicTo
//   Blend          - forward, with an optional automatic reverse pass
//   BlendReverse   - back from PicTo to PicFrom (pictures swapped meanwhile)
//   DissolveReverse- the same by dissolving pixel by pixel
//
// The three buffers keep one 24-bit layout, so a blend step is one pass over
// flat byte runs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/control.h"
#include "toolkit/picture.h"
#include "toolkit/types.h"

class TLumoFade;

using TNotifyEvent = std::function<void(TLumoFade* sender)>;

// The only exception the program's own code raises.
class ELumoFade : public tk::Error {
 public:
  using tk::Error::Error;
};

class TLumoFade : public tk::GraphicControl {
 public:
  struct PixelPos {
    int32_t row = 0;
    int32_t column = 0;
  };

  explicit TLumoFade(tk::Form& parent);
  ~TLumoFade() override;

  // --- published properties ---
  const tk::Picture& PicFrom() const { return PicFrom_; }
  void setPicFrom(const tk::Picture& picture) { PicFrom_.Assign(picture); }
  const tk::Picture& PicTo() const { return PicTo_; }
  void setPicTo(const tk::Picture& picture) { PicTo_.Assign(picture); }
  tk::TColor ColorFrom() const { return ColorFrom_; }
  void setColorFrom(tk::TColor color);
  tk::TColor ColorTo() const { return ColorTo_; }
  void setColorTo(tk::TColor color);
  int DisolvRate() const { return DisolvRate_; }
  void setDisolvRate(int rate);
  int BlendRate() const { return BlendRate_; }
  void setBlendRate(int rate);
  bool StretchToFit() const { return StretchToFit_; }
  void setStretchToFit(bool on);
  bool ProcessMsgs() const { return ProcessMsgs_; }
  void setProcessMsgs(bool on) { ProcessMsgs_ = on; }
  bool AutoReverse() const { return AutoReverse_; }
  void setAutoReverse(bool on) { AutoReverse_ = on; }
  bool SwapOnReverse() const { return SwapOnReverse_; }
  void setSwapOnReverse(bool on) { SwapOnReverse_ = on; }
  int SwapDelay() const { return SwapDelay_; }
  void setSwapDelay(int seconds) { SwapDelay_ = seconds; }

  const TNotifyEvent& OnBegin() const { return OnBegin_; }
  void setOnBegin(TNotifyEvent e) { OnBegin_ = std::move(e); }
  const TNotifyEvent& OnEnd() const { return OnEnd_; }
  void setOnEnd(TNotifyEvent e) { OnEnd_ = std::move(e); }
  const TNotifyEvent& OnReset() const { return OnReset_; }
  void setOnReset(TNotifyEvent e) { OnReset_ = std::move(e); }
  const TNotifyEvent& OnMouseEnter() const { return OnMouseEnter_; }
  void setOnMouseEnter(TNotifyEvent e) { OnMouseEnter_ = std::move(e); }
  const TNotifyEvent& OnMouseLeave() const { return OnMouseLeave_; }
  void setOnMouseLeave(TNotifyEvent e) { OnMouseLeave_ = std::move(e); }

  // --- state, for the program and its tests ---
  const tk::Bitmap& ShowBitmap() const { return ShowBitmap_; }
  const tk::Bitmap& ToBitmap() const { return ToBitmap_; }
  const tk::Bitmap& FromBitmap() const { return FromBitmap_; }
  const std::vector<PixelPos>& PixelOrder() const { return PixelOrder_; }
  int PixelCount() const { return PixelCount_; }
  bool Swapped() const { return Swapped_; }
  bool SavedStretchToFit() const { return SavedStretchToFit_; }

  // --- operations ---
  void Reset();
  void Blend();
  void BlendReverse();
  void DissolveReverse();
  void ShufflePixels();
  // Fills a temporary of the icon's size with color, draws the icon on it and
  // stretches that over (0, 0, Width, Height) of target: the colour shows
  // through the icon's transparent parts.
  void StretchIcon(const tk::Bitmap& icon, tk::Bitmap& target, tk::TColor color);

  // The mouse notices: the toolkit has no pointer, a backend that has one
  // would call these.
  void MouseEnter();
  void MouseLeave();

  // Draws ShowBitmap at (0, 0). The control is opaque and covers its whole
  // area, so there is no background to erase beneath it.
  void paint(tk::Canvas& canvas) override;

 protected:
  // A change of position or size rebuilds the buffers.
  void boundsChanged() override;

 private:
  void pictureChanged();
  void fire(const TNotifyEvent& e);
  void swapForReverse();         // steps 1 to 5 of both reverse passes
  void runBlendSteps();          // BlendRate + 1 steps from FromBitmap to ToBitmap
  void afterStep(bool handleMessages);
  void renderStretched(const tk::Picture& picture, tk::Bitmap& target, tk::TColor color);
  void renderUnscaled(const tk::Picture& picture, tk::Bitmap& target);
  void sizeAndFill(tk::Bitmap& target);

  // Fields in the order the component declares them.
  tk::Bitmap ShowBitmap_;
  tk::Bitmap ToBitmap_;
  tk::Bitmap FromBitmap_;
  tk::Picture PicFrom_;
  tk::Picture PicTo_;
  tk::TColor ColorFrom_ = tk::clBlack;
  tk::TColor ColorTo_ = tk::clWhite;
  std::vector<PixelPos> PixelOrder_;
  int DisolvRate_ = 125;
  int BlendRate_ = 32;
  int PixelCount_ = 0;
  bool StretchToFit_ = true;
  bool ProcessMsgs_ = false;
  TNotifyEvent OnBegin_;
  TNotifyEvent OnEnd_;
  TNotifyEvent OnReset_;
  bool AutoReverse_ = false;
  bool SwapOnReverse_ = true;
  bool Swapped_ = false;
  bool SavedStretchToFit_ = true;
  int SwapDelay_ = 1;
  TNotifyEvent OnMouseEnter_;
  TNotifyEvent OnMouseLeave_;
};
