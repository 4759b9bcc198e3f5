// The backend's message box: a small window of its own, drawn as the rest of
// the program is and shown in the screen's own pixel format, centred on the
// screen, with the text and one OK button.
//
// SDL's X11 box is not used: it sits a third of the way down the screen, not
// in the middle, and gives its colours to X as 24-bit pixel values, so on a
// 16-bit screen it shows other colours than on a 24-bit one.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/bitmap.h"
#include "toolkit/result/result.h"
#include "toolkit/sdl/sdl_present.h"
#include "toolkit/sdl/sdl_text.h"

namespace tk {

class SdlMessageBox {
 public:
  // Opens the box, centred on the primary screen, or says why it cannot be
  // shown; owner (may be null) is the window it stays above. title is UTF-8,
  // text Windows-1252 (lines split at line feeds).
  static Result<std::unique_ptr<SdlMessageBox>> open(SdlTextRenderer& renderer, const std::string& title,
                                                     std::string_view text, SDL_Window* owner);
  ~SdlMessageBox();
  SdlMessageBox(const SdlMessageBox&) = delete;
  SdlMessageBox& operator=(const SdlMessageBox&) = delete;

  // Takes an event while the box is up: every key is the box's (it is modal).
  // Returns whether the event was the box's own.
  bool take(const SDL_Event& event);
  // OK was chosen: Return, Enter, Space or Escape released after being
  // pressed in the box, a click on the button, or the window closed.
  bool answered() const { return answered_; }
  SDL_Window* window() const { return window_.get(); }

 protected:
  SdlMessageBox() = default;  // open() makes one

 private:
  struct WindowCloser {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  void paint(SdlTextRenderer& renderer, std::string_view text, int lineHeight);

  std::unique_ptr<SDL_Window, WindowCloser> window_;
  std::unique_ptr<Presenter> presenter_;
  Bitmap frame_;
  Rect button_;
  SDL_Scancode armed_ = SDL_SCANCODE_UNKNOWN;  // the answering key pressed in the box
  bool clicked_ = false;
  bool answered_ = false;
};

}  // namespace tk
