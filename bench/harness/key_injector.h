// Real key events through XTest, on an X connection of the harness's own
// (the program keeps its connection to itself). Used from the driver thread
// only; Xlib connections are not shared between threads here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/result/result.h"

namespace bench {

// X keycodes of the two pedals on the server's default keymap.
constexpr unsigned kLeftCtrlKeycode = 37;
constexpr unsigned kRightCtrlKeycode = 105;

class KeyInjector {
 public:
  // The display named by DISPLAY, with XTest; or why it cannot be had.
  static tk::Result<std::unique_ptr<KeyInjector>> open();
  ~KeyInjector();
  KeyInjector(const KeyInjector&) = delete;
  KeyInjector& operator=(const KeyInjector&) = delete;

  // Sends one key event and flushes it to the server. Returns the raw
  // monotonic stamp taken just before the request was written, so a latency
  // measured from it includes the sending.
  int64_t send(unsigned keycode, bool down);
  // The keycode of a keysym name ("a", "Return", "Escape"); 0 if unknown.
  unsigned keycode(const char* keysymName) const;
  // Presses and releases a key, with a pause after each event.
  void tap(unsigned keycode, int64_t pauseNs);

 protected:
  KeyInjector() = default;  // open() makes one

 private:
  struct DisplayCloser {
    void operator()(void* d) const;
  };
  void* display_ = nullptr;  // Display*, kept out of this header
  std::unique_ptr<void, DisplayCloser> owner_;
};

// Polls pred until it holds or timeoutMs have passed; true when it held.
bool WaitUntil(const std::function<bool()>& pred, int64_t timeoutMs);

// Types a nickname and a code of five characters each, then Enter, as a
// player would (each key pressed and released, a short pause between).
// Returns false when a key has no keycode on this server.
bool TypeEntry(KeyInjector& keys, const char* nickname = "bench", const char* code = "12345");

// Escape: the program's one way out.
void PressEscape(KeyInjector& keys);

}  // namespace bench
