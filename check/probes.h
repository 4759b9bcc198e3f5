// What the check drives beside the backend it checks: real key events into
// the system's input, and the screen's pixels as the display holds them. One
// object serves one thread only.
#pragma once

namespace check {

class KeySender {
 public:
  enum class Key { LeftCtrl, RightCtrl };
  virtual ~KeySender() = default;
  // Sends a key event and returns once it is on its way.
  virtual void sendKey(Key key, bool down) = 0;
};

class ScreenReader {
 public:
  virtual ~ScreenReader() = default;
  // Whether the screen's pixel at (x, y) is white (or black) now.
  virtual bool pixelIs(int x, int y, bool white) = 0;
};

}  // namespace check
