// tk::SdlBackend: the real machine through SDL2 - the window over the whole
// screen, the keyboard, the clock, the beep, message boxes and text.
//
// Index:
//   SdlSession    - SDL's own start and end (video first, before any question)
//   SdlBackend    - every slot of tk::Backend
//   waitInput     - blocks on the event queue, then polls in small slices
//                   for the last stretch before a deadline
//
// Presenting: X Present at the vertical blank where the server has it, the
// window surface where not (see sdl_present.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/backend.h"
#include "toolkit/process.h"
#include "toolkit/sdl/sdl_audio.h"
#include "toolkit/sdl/sdl_keys.h"
#include "toolkit/sdl/sdl_present.h"
#include "toolkit/sdl/sdl_text.h"

namespace tk {

// SDL's video subsystem, started with the hints this program needs and shut
// down last of all.
class SdlSession {
 public:
  // SDL's video started, or SDL's reason why not.
  static Result<SdlSession> start();
  ~SdlSession();
  SdlSession(SdlSession&& other) noexcept : owns_(std::exchange(other.owns_, false)) {}
  SdlSession& operator=(SdlSession&&) = delete;

 private:
  SdlSession() = default;
  bool owns_ = true;  // this one ends SDL
};

class SdlBackend : public Backend {
 public:
  // The backend on SDL's started video, or why SDL could not start.
  static Result<std::unique_ptr<SdlBackend>> start(PresentPath path = PresentPath::Automatic);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // CLOCK_MONOTONIC_RAW in nanoseconds, as SDL's performance counter reads it.
  int64_t counter() override;
  int64_t counterFrequency() override;

  // The primary display's size and colour depth as the desktop mode gives them.
  ScreenInfo screen() override;
  // The running kernel, reported in the NT family (see os_version.h).
  VersionInfo version() override;

  // A borderless window at (0, 0) with the desktop's size, asked to stay on
  // top, without pointer. SDL's invisible drivers (offscreen, dummy) are
  // refused: a test program nobody can see is no test.
  Result<void> openWindow(std::string_view title) override;
  // SDL takes one picture: the size nearest 48 pixels, what X window managers show.
  void setWindowIcon(const std::vector<IconImage>& sizes) override;
  void raiseWindow() override;

  std::optional<InputEvent> waitInput(int64_t deadline) override;
  // Reads SDL's keyboard state after taking what the X server has sent, so it
  // is the state now; left and right Ctrl are told apart by scancode.
  bool keyDown(int vk) override;

  // Through X Present where the server has it: the frame shows at the next
  // vertical blank, and frameShown gives the display's time of it.
  void present(const Bitmap& frame, Rect area) override;
  int bandRows() const override { return presenter_ ? presenter_->bandRows() : 0; }
  void takeBand(const Bitmap& band, int top, Rect area) override;
  void presentTaken(Rect area) override;
  uint64_t lastFrame() override;
  std::optional<FrameShown> frameShown(uint64_t frame) override;
  int64_t nextFrameReport() override;

  void beep() override;
  // A modal box with one OK button, centred on the screen, titled with the
  // executable's file name (see sdl_message_box.h); SDL's own box, then
  // standard error, where it cannot be shown.
  void messageBox(std::string_view text) override;
  void showCursor(bool shown) override;
  // The link /proc/self/exe, read once (see ReadExecutablePath).
  Result<std::string> executablePath() override;
  // Once the window is open, a broken connection to the X server no longer
  // ends the process in Xlib: the handler gets the end (sdl_display_loss.cpp).
  void setDisplayLostHandler(std::function<void()> handler) override { displayLostHandler_ = std::move(handler); }

  void drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text, Alignment align,
                Layout layout) override;
  Point textExtent(const Font& font, std::string_view text) override;

  // For harnesses: how the frame goes to the screen ("" before openWindow).
  const char* presentPath() const { return presenter_ ? presenter_->name() : ""; }
  // For the machine check: why the frames' times are not the display's
  // flip, "" where they are (see Presenter::untied).
  std::string untied() const { return presenter_ ? presenter_->untied() : "kein Fenster"; }
  // For harnesses: the display's reports so far (nothing without Present).
  const FrameLedger* frameReports() const { return presenter_ ? presenter_->ledger() : nullptr; }

 protected:
  // Only start() makes one: without SDL's video there is no backend.
  SdlBackend(SdlSession session, PresentPath path);

 private:
  struct WindowCloser {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };

  // Gives the keyboard focus back to the board's window (after a box).
  void takeKeyboardBack();
  // Takes one SDL event into the translator or the queue of other events.
  void handle(const SDL_Event& event);
  bool keyUpFromFocusLoss();
  // Takes over Xlib's end of the process for the window's display.
  void watchDisplay();
  [[noreturn]] void displayLost();

  SdlSession session_;  // first member: SDL ends after everything below
  SdlTextRenderer text_;
  Beeper beeper_;
  std::unique_ptr<SDL_Window, WindowCloser> windowOwner_;
  SDL_Window* window_ = nullptr;
  PresentPath path_;
  std::unique_ptr<Presenter> presenter_;  // set while the window is open
  KeyEventTranslator keys_;  // the queue of translated events, in arrival order
  std::optional<Result<std::string>> exePath_;
  std::function<void()> displayLostHandler_;
  bool displayLost_ = false;  // the X server is gone: nothing may touch the display again
  bool presented_ = false;    // a frame has been shown, so there is one to show again
};

}  // namespace tk
