// The check's keys and pixels on Windows: real key events through SendInput
// (the system's input queue, as the keyboard driver feeds it), and pixels read
// back from the screen's device context (what the display holds after the
// program's present, not the window's own copy).
#pragma once

#include <memory>
#include <string>

#include "check/probes.h"
#include "toolkit/result/result.h"

namespace check {

class Win32Keys : public KeySender {
 public:
  // The right Ctrl key carries the extended flag, as from a keyboard.
  void sendKey(Key key, bool down) override;
};

class Win32Screen : public ScreenReader {
 public:
  // The screen's device context, GetDC(NULL), or why it cannot be had.
  static tk::Result<std::unique_ptr<Win32Screen>> open();
  ~Win32Screen() override;
  Win32Screen(const Win32Screen&) = delete;
  Win32Screen& operator=(const Win32Screen&) = delete;
  // GetPixel on the screen: one pixel, exactly white or black.
  bool pixelIs(int x, int y, bool white) override;

  // The primary display's device name ("\\.\DISPLAY1"), "" when unknown.
  static std::string name();

 protected:
  Win32Screen(void* dc, int width, int height) : dc_(dc), width_(width), height_(height) {}  // open() makes one

 private:
  void* dc_;  // HDC, kept out of this header
  int width_, height_;
};

}  // namespace check
