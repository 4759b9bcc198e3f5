// Putting the frame on the screen, one of three ways, chosen by what the
// display offers:
//
// - XPresentPresenter (x_present.h): every frame through X Present at the
//   next vertical blank, with the display's own time of it. The way wherever
//   the server has the extension and the window's visual is true colour of
//   24 or 30 bits.
// - SurfacePresenter: the window surface with SDL's framebuffer acceleration
//   off, where Present is missing. An update reaches the X server in a
//   fraction of a millisecond, at no particular phase of the display's
//   refresh: its time is the one after the write (unsynced).
// - XImagePresenter: where Present is missing and SDL can make no window
//   surface because it knows no format for the screen's visual (30 bits, 10
//   a channel), the frame goes to the X window as an image in that visual's
//   own format (unsynced too).
//
// No frame's time rests on a swap call returning after the flip: with Mesa's
// DRI3 path it only queues the swap.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "toolkit/bitmap.h"
#include "toolkit/frame_timing.h"
#include "toolkit/result/result.h"
#include "toolkit/types.h"

namespace tk {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Puts area of frame (screen-sized) on the screen; returns once shown.
  virtual void present(const Bitmap& frame, Rect area) = 0;
  // A presenter that keeps the whole frame in the window's format takes it in
  // bands instead (see tk::Backend::bandRows); 0 where it does not.
  virtual int bandRows() const { return 0; }
  virtual void takeBand(const Bitmap& band, int top, Rect area) { (void)band, (void)top, (void)area; }
  virtual void presentTaken(Rect area) { (void)area; }
  // Shows the last picture again (the window was uncovered).
  virtual void refresh() = 0;
  virtual const char* name() const = 0;
  // Why the frames' times are not the display's flip ("" where they are), in
  // German for the machine check's line.
  virtual std::string untied() const { return untied_; }
  void setUntied(std::string why) { untied_ = std::move(why); }

  // The frames presented and the display's reports on them (see
  // tk::Backend::frameShown). A presenter whose present returns once the
  // picture is on the screen has no reports: the frame is shown now.
  virtual uint64_t lastFrame() { return 0; }
  virtual std::optional<FrameShown> frameShown(uint64_t frame) {
    (void)frame;
    return FrameShown{static_cast<int64_t>(SDL_GetPerformanceCounter()), FrameTiming::Unsynced};
  }
  virtual int64_t nextFrameReport() { return INT64_MAX; }
  // The reports so far, where the display gives them (nothing otherwise).
  virtual const FrameLedger* ledger() const { return nullptr; }

 private:
  std::string untied_;
};

// Which way to present: the best the display offers, or the window surface
// for certain (harnesses that compare, windows that need no timing).
enum class PresentPath { Automatic, WindowSurface };

// The presenter for a shown window of the given size; the error says why
// there is none when no way works.
Result<std::unique_ptr<Presenter>> MakePresenter(SDL_Window* window, int width, int height, PresentPath path);

}  // namespace tk
