// tk::Win32Backend: the real machine through plain Win32 and GDI - one
// WS_POPUP, WS_EX_TOPMOST window over the primary screen, the keyboard's
// messages, the performance counter, MessageBeep, MessageBoxA and GDI text.
//
// Index:
//   Win32Backend  - every slot of tk::Backend
//   present       - the frame into a 32-bit screen copy, then SetDIBitsToDevice
//                   from that top-down DIB; the copy also answers WM_PAINT
//   waitInput     - (win32_wait.cpp) the message queue and a high-resolution
//                   waitable timer until 2 ms before a deadline, then polling
#pragma once

#include "toolkit/platform/windows_api.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/win32/dwm_clock.h"
#include "toolkit/win32/win32_keys.h"
#include "toolkit/win32/win32_text.h"

namespace tk {

class Win32Backend : public Backend {
 public:
  // The backend (B: it or a harness's subclass of it) with what the program
  // needs before its window, the device context of the text; or why that
  // could not be had.
  template <typename B = Win32Backend>
  static Result<std::unique_ptr<B>> start() {
    struct Started final : B {};
    std::unique_ptr<B> backend = std::make_unique<Started>();
    if (!backend->text_.ready()) return Error("GDI gibt keinen Gerätekontext für Text");
    return backend;
  }
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  // QueryPerformanceCounter and QueryPerformanceFrequency.
  int64_t counter() override;
  int64_t counterFrequency() override;

  // GetSystemMetrics for the primary screen's size; GetDeviceCaps(BITSPIXEL)
  // on the device context of the active window (none yet: the screen's).
  ScreenInfo screen() override;
  // GetVersionExA's fields.
  VersionInfo version() override;

  // A WS_POPUP window, WS_EX_TOPMOST, at (0, 0) with the primary screen's
  // size, in front with the keyboard, without pointer.
  Result<void> openWindow(std::string_view title) override;
  // WM_SETICON: the sizes nearest the system's large and small icon.
  void setWindowIcon(const std::vector<IconImage>& sizes) override;
  void raiseWindow() override;

  std::optional<InputEvent> waitInput(int64_t deadline) override;
  // GetAsyncKeyState, after the messages that have arrived were taken in.
  bool keyDown(int vk) override;

  // Returns once the pixels are on their way to the display: after GdiFlush
  // and a look at the message queue (under Wine the drawing reaches the X
  // server only at the thread's next message wait).
  void present(const Bitmap& frame, Rect area) override;
  // Where DWM gives frame times (dwm_clock.h), a frame is shown at the
  // vertical blank after the composition that took it in (composed); where
  // not, when present returned (unsynced).
  uint64_t lastFrame() override { return frames_; }
  std::optional<FrameShown> frameShown(uint64_t frame) override;
  int64_t nextFrameReport() override;

  void beep() override;  // MessageBeep(0)
  // MessageBoxW with one OK button, no icon, centred, titled with the
  // executable's name (the program's title before it sets one).
  void messageBox(std::string_view text) override;
  void showCursor(bool shown) override;
  // GetModuleFileNameW in UTF-8 (under Wine a path on drive Z:), or its error code.
  Result<std::string> executablePath() override;

  void drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text, Alignment align,
                Layout layout) override;
  Point textExtent(const Font& font, std::string_view text) override;

  // For tests and harnesses.
  HWND window() const { return window_; }
  GdiTextRenderer& text() { return text_; }
  bool highResolutionTimer() const { return highResolutionTimer_; }
  // What DWM's calls returned when the window opened ("" before).
  std::string dwmProbe() const { return dwm_ ? dwm_->probe() : std::string(); }
  bool dwmTimes() const { return dwm_ && dwm_->on(); }
  // For the machine check's display row: why the frames' times are not
  // DWM's ("" where they are), the refresh period DWM reports (counter
  // ticks, 0: none) and the latest frames' reports (none without DWM's times).
  std::string untied() const { return dwm_ ? dwm_->untied() : "kein Fenster"; }
  int64_t refreshPeriod() const { return dwm_ ? dwm_->refreshPeriod() : 0; }
  std::vector<FrameCompletion> frameReports() { return dwm_ ? dwm_->reports() : std::vector<FrameCompletion>{}; }
  // The layout of the DIB the frames go out in: 8 bits a channel (what GDI
  // reports for every screen) or 10 (a 30-bit X visual under Wine, which GDI
  // reports as 8 but then puts without converting). openWindow picks it;
  // the pixels on the screen are the same either way.
  void setTenBitDib(bool on);

 protected:
  // Only start() makes one, so none is used without its device context.
  Win32Backend();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Takes every message waiting in the thread's queue: key messages become
  // events, the others are dispatched to their windows.
  void pumpMessages();
  // Blocks until a message arrives or the counter reaches until.
  void block(int64_t until);
  void paintFromCopy(const RECT& r);
  // Whether the system takes a 10-bit DIB clearly faster than an 8-bit one.
  bool tenBitDibIsFaster();

  int64_t frequency_ = 0;
  HANDLE timer_ = nullptr;  // the waitable timer of the blocking waits
  bool highResolutionTimer_ = false;
  HWND window_ = nullptr;
  bool cursorShown_ = true;
  bool quitSeen_ = false;
  std::deque<InputEvent> events_;
  SeenKeys seenKeys_;  // a key-up of a key the window never saw go down is dropped
  GdiTextRenderer text_;
  // The screen as last presented, 32 bits a pixel, top row first.
  std::vector<uint32_t> copy_;
  int copyW_ = 0, copyH_ = 0;
  uint64_t frames_ = 0;  // frames presented
  int64_t presentedAt_ = 0;
  std::unique_ptr<DwmClock> dwm_;
  bool tenBitDib_ = false;  // copy_ holds 10 bits a channel (2 low bits zero)
  // The window's icons; destroyed after the window (members go after the destructor's body).
  struct IconCloser {
    void operator()(HICON icon) const { DestroyIcon(icon); }
  };
  std::unique_ptr<std::remove_pointer_t<HICON>, IconCloser> bigIcon_, smallIcon_;
};

}  // namespace tk
