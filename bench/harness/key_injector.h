// Real key events through XTest, on an X connection of the harness's own
// (the program keeps its connection to itself). Used from the driver thread
// only; Xlib connections are not shared between threads here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bench {

// X keycodes of the two pedals on the server's default keymap.
constexpr unsigned kLeftCtrlKeycode = 37;
constexpr unsigned kRightCtrlKeycode = 105;

class KeyInjector {
 public:
  // Opens the display named by DISPLAY; ok() tells whether it worked and has XTest.
  KeyInjector();
  ~KeyInjector();
  KeyInjector(const KeyInjector&) = delete;
  KeyInjector& operator=(const KeyInjector&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& error() const { return error_; }

  // Sends one key event and flushes it to the server. Returns the raw
  // monotonic stamp taken just before the request was written, so a latency
  // measured from it includes the sending.
  int64_t send(unsigned keycode, bool down);
  // The keycode of a keysym name ("a", "Return", "Escape"); 0 if unknown.
  unsigned keycode(const char* keysymName) const;
  // Presses and releases a key, with a pause after each event.
  void tap(unsigned keycode, int64_t pauseNs);

 private:
  struct DisplayCloser {
    void operator()(void* d) const;
  };
  void* display_ = nullptr;  // Display*, kept out of this header
  std::unique_ptr<void, DisplayCloser> owner_;
  std::string error_;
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
