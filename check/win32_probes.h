// The check's keys and pixels on Windows: real key events through SendInput
// (the system's input queue, as the keyboard driver feeds it), and pixels read
// back from the screen's device context (what the display holds after the
// program's present, not the window's own copy).
#pragma once

#include <string>

#include "check/probes.h"

namespace check {

class Win32Keys : public KeySender {
 public:
  // The right Ctrl key carries the extended flag, as from a keyboard.
  void sendKey(Key key, bool down) override;
};

class Win32Screen : public ScreenReader {
 public:
  Win32Screen();  // the screen's device context, GetDC(NULL)
  ~Win32Screen() override;
  Win32Screen(const Win32Screen&) = delete;
  Win32Screen& operator=(const Win32Screen&) = delete;

  bool ok() const { return dc_ != nullptr; }
  const std::string& error() const { return error_; }
  // GetPixel on the screen: one pixel, exactly white or black.
  bool pixelIs(int x, int y, bool white) override;

  // The primary display's device name ("\\.\DISPLAY1"), "" when unknown.
  static std::string name();

 private:
  void* dc_ = nullptr;  // HDC, kept out of this header
  int width_ = 0, height_ = 0;
  std::string error_;
};

}  // namespace check
