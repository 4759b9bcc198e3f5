// For the Win32 backend's tests: the backend with its window open, keys sent
// through the system's input queue, and the events that come of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/win32/win32_backend.h"

namespace win32_test {

// A key through SendInput, as the keyboard driver would give it; the right
// Ctrl and Alt keys carry the extended flag.
inline void SendKey(int vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(vk);
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | ((vk == VK_RCONTROL || vk == VK_RMENU) ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
}

struct OpenWindow {
  tk::Win32Backend backend;
  std::string error;

  bool open() {
    if (tk::Result<void> opened = backend.openWindow("Win32 test"); !opened) {
      error = opened.error().what();
      return false;
    }
    // Take what the opening itself queued (activation, focus, paint), until
    // the window has the keyboard (on a display just started that can take
    // a moment), for at most two seconds.
    int64_t until = backend.counter() + 2 * backend.counterFrequency();
    do {
      while (backend.waitInput(backend.counter() + backend.counterFrequency() / 100)) {
      }
    } while (GetForegroundWindow() != backend.window() && backend.counter() < until);
    if (GetForegroundWindow() != backend.window()) error = "the window did not get the keyboard";
    return error.empty();
  }
  // The next event within two seconds.
  std::optional<tk::InputEvent> nextEvent() {
    return backend.waitInput(backend.counter() + 2 * backend.counterFrequency());
  }
  std::vector<tk::InputEvent> events(size_t n) {
    std::vector<tk::InputEvent> out;
    while (out.size() < n) {
      auto e = nextEvent();
      if (!e) break;
      out.push_back(*e);
    }
    return out;
  }
};

}  // namespace win32_test
