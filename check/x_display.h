// The check's own connection to the X server, apart from the program's: it
// sends real key events through XTest and reads pixels back from the screen.
// One connection is used by one thread only.
#pragma once

#include <memory>
#include <string>

#include "check/probes.h"

namespace check {

class XDisplay : public KeySender, public ScreenReader {
 public:
  // Opens the display DISPLAY names; ok() tells whether it worked and the
  // server has XTest, error() why not.
  XDisplay();
  ~XDisplay() override;
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& error() const { return error_; }
  // The display's name as DISPLAY gives it ("" when unset).
  static std::string name();

  // Sends a key event and flushes it to the server.
  void sendKey(Key key, bool down) override;

  // Whether the screen's pixel at (x, y) is white (or black), read back
  // from the server's root window: one round trip.
  bool pixelIs(int x, int y, bool white) override;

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
  std::string error_;
};

}  // namespace check
