// The check's own connection to the X server, apart from the program's: it
// sends real key events through XTest and reads pixels back from the screen.
// One connection is used by one thread only.
#pragma once

#include <memory>
#include <string>

#include "check/probes.h"
#include "toolkit/result/result.h"

namespace check {

class XDisplay : public KeySender, public ScreenReader {
 public:
  // The display DISPLAY names, with XTest and both Ctrl keys; or why it
  // cannot serve the check.
  static tk::Result<std::unique_ptr<XDisplay>> open();
  ~XDisplay() override;
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  // The display's name as DISPLAY gives it ("" when unset).
  static std::string name();

  // Sends a key event and flushes it to the server.
  void sendKey(Key key, bool down) override;

  // Whether the screen's pixel at (x, y) is white (or black), read back
  // from the server's root window: one round trip.
  bool pixelIs(int x, int y, bool white) override;

 protected:
  XDisplay() = default;  // open() makes one

 private:
  struct Closer {
    void operator()(void* d) const;
  };
  std::unique_ptr<void, Closer> owner_;
  void* display_ = nullptr;  // Display*, kept out of this header
  unsigned keycodes_[2] = {0, 0};
  unsigned long rgbMask_ = 0;
  unsigned long white_ = 0, black_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace check
