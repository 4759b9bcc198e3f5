/*
 * Opens an X connection, checks it for XTest and sends key presses and releases through it. Typing
 * builds on tap, which builds on send: each character becomes a keycode, then two flushed events
 * with pauses. WaitUntil stands apart and polls a condition against the same raw clock.
 */
#include "bench/harness/key_injector.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "bench/harness/raw_clock.h"

namespace bench {

namespace {
Display* AsDisplay(void* d) { return static_cast<Display*>(d); }
constexpr int64_t kKeyPauseNs = 15 * 1000000;
}  // namespace

void KeyInjector::DisplayCloser::operator()(void* d) const {
  if (d) XCloseDisplay(AsDisplay(d));
}

tk::Result<std::unique_ptr<KeyInjector>> KeyInjector::open() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return tk::Error("cannot open the X display (DISPLAY not set or not answering)");
  struct Opened : KeyInjector {};
  std::unique_ptr<KeyInjector> keys = std::make_unique<Opened>();
  // Ownership is taken before the extension check, so the early return there closes the
  // connection.
  keys->owner_.reset(d);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) return tk::Error("the X server has no XTest extension");
  keys->display_ = d;
  return keys;
}

KeyInjector::~KeyInjector() = default;

int64_t KeyInjector::send(unsigned keycode, bool down) {
  int64_t stamp = MonotonicRawNs();
  XTestFakeKeyEvent(AsDisplay(display_), keycode, down ? True : False, CurrentTime);
  // Without the flush the event could sit in Xlib's output buffer, and the stamp would precede the
  // real sending by an unknown time.
  XFlush(AsDisplay(display_));
  return stamp;
}

unsigned KeyInjector::keycode(const char* keysymName) const {
  KeySym sym = XStringToKeysym(keysymName);
  if (sym == NoSymbol) return 0;
  return XKeysymToKeycode(AsDisplay(display_), sym);
}

void KeyInjector::tap(unsigned keycode, int64_t pauseNs) {
  send(keycode, true);
  SleepNs(pauseNs);
  send(keycode, false);
  SleepNs(pauseNs);
}

// The condition is tested before the clock, so it is tried at least once even with a timeout of 0;
// polls are 0.1 ms apart.
bool WaitUntil(const std::function<bool()>& pred, int64_t timeoutMs) {
  int64_t end = MonotonicRawNs() + timeoutMs * 1000000;
  for (;;) {
    if (pred()) return true;
    if (MonotonicRawNs() >= end) return false;
    SleepNs(100000);
  }
}


// Letters and digits are their own keysym names, but "-" is called "minus" and so yields 0. A
// failure stops midway with the earlier keys already sent. The default entry takes 11 taps of two
// 15 ms pauses, about 330 ms.
bool TypeEntry(KeyInjector& keys, const char* nickname, const char* code) {
  std::string text = std::string(nickname) + code;
  for (char c : text) {
    char name[2] = {c, 0};
    unsigned k = keys.keycode(name);
    if (k == 0) return false;
    keys.tap(k, kKeyPauseNs);
  }
  unsigned enter = keys.keycode("Return");
  if (enter == 0) return false;
  keys.tap(enter, kKeyPauseNs);
  return true;
}

void PressEscape(KeyInjector& keys) {
  if (unsigned k = keys.keycode("Escape")) keys.tap(k, kKeyPauseNs);
}

}  // namespace bench
