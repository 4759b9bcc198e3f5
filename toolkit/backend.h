// tk::Backend: the narrow interface through which the toolkit reaches the
// machine. One implementation a folder: toolkit/sdl (the real screen and
// keyboard on Linux, SDL2), toolkit/win32 (the same on Windows, Win32 and
// GDI) and toolkit/headless (virtual time for tests). Nothing of SDL, X or
// Win32 appears here, so each backend stays small.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/frame_timing.h"
#include "toolkit/icon_file.h"
#include "toolkit/result/result.h"
#include "toolkit/types.h"

namespace tk {

class Bitmap;

struct ScreenInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

// The version of the operating system, in the fields the start-up checks read.
struct VersionInfo {
  bool ok = false;  // false: the version could not be read
  uint32_t platformId = 0;
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
};

struct InputEvent {
  // FocusGained: the window has the keyboard again after another window had
  // it (keys pressed or released meanwhile sent no event here).
  enum Kind { KeyDown, KeyUp, CloseRequest, Terminate, FocusGained } kind = KeyDown;
  int vk = 0;           // virtual-key code; both Ctrl keys are VK_CONTROL
  bool repeat = false;  // an auto-repeated key-down
  // Key-ups: the Windows-1252 bytes the key types with the modifiers and locks
  // in force at the release, not at the press ("" for none).
  std::string typed;
};

class Backend : public TextRenderer {
 public:
  ~Backend() override = default;

  // The high-resolution counter: monotonic ticks, and ticks per second
  // (0 when the machine has no such counter).
  virtual int64_t counter() = 0;
  virtual int64_t counterFrequency() = 0;

  // The primary screen, and the version of the operating system.
  virtual ScreenInfo screen() = 0;
  virtual VersionInfo version() = 0;

  // Opens the program's window over the whole screen (borderless, top-most,
  // no pointer). Called once, when the main form is first shown. Fails, saying
  // why, when no visible window can be had.
  virtual Result<void> openWindow(std::string_view title) = 0;
  // The open window's icon, given in each size the program has; the backend
  // gives the system the sizes it shows (task bar, window list, Alt+Tab).
  virtual void setWindowIcon(const std::vector<IconImage>& sizes) { (void)sizes; }
  // Raises the window above all others again (top-most placement).
  virtual void raiseWindow() = 0;

  // Waits until an input event is available or the counter reaches deadline,
  // and returns the event (or nothing at the deadline). A deadline in the past
  // polls. The headless backend moves its virtual clock instead of waiting.
  virtual std::optional<InputEvent> waitInput(int64_t deadline) = 0;

  // The physical state of a key now (VK_LCONTROL, VK_RCONTROL, ...), not the
  // state of the message being handled.
  virtual bool keyDown(int vk) = 0;

  // Puts area of frame (a screen-sized picture) on the screen; returns once
  // it has been handed to the display. Where the display shows frames at its
  // vertical blank, the picture gets there later (see frameShown).
  virtual void present(const Bitmap& frame, Rect area) = 0;

  // A backend that keeps the whole frame in the display's own format takes it
  // in bands of at most bandRows() rows (0: whole frames only, through
  // present), so the program needs no screen-sized picture of its own:
  // takeBand gets band, whose row 0 is screen row top, for area (within the
  // band's rows); presentTaken then puts area, all of it taken, on the screen
  // as present would.
  virtual int bandRows() const { return 0; }
  virtual void takeBand(const Bitmap& band, int top, Rect area) {
    (void)band, (void)top, (void)area;
  }
  virtual void presentTaken(Rect area) { (void)area; }

  // The frames handed to present, numbered from 1 in order: the last one's
  // number (0 where the backend does not number them).
  virtual uint64_t lastFrame() { return 0; }
  // When frame, or a later one, reached the screen by the display's own
  // report; nothing while it is still on its way (input keeps arriving
  // through waitInput meanwhile). A backend whose present returns once the
  // picture is shown has no report: the frame is on the screen now.
  virtual std::optional<FrameShown> frameShown(uint64_t frame) {
    (void)frame;
    return FrameShown{counter(), FrameTiming::Unsynced};
  }
  // When the display may next report a frame, as a deadline for a wait on
  // the counter (the largest value while no frame is on its way).
  virtual int64_t nextFrameReport() { return INT64_MAX; }

  // The system's default sound, short and audible; never blocks for long.
  virtual void beep() = 0;
  // A modal message box with the text and one OK button; returns when closed.
  virtual void messageBox(std::string_view text) = 0;
  virtual void showCursor(bool shown) = 0;

  // Full path of the running executable, or why it cannot be read.
  virtual Result<std::string> executablePath() = 0;

  // Where the connection to the display can break for good (the X server
  // ended), the backend calls this handler the moment it notices, from deep
  // inside a wait or a present, and never touches the display again. The
  // handler ends the process: it does not return.
  virtual void setDisplayLostHandler(std::function<void()> handler) { (void)handler; }
};

}  // namespace tk
