// For the Win32 backend's tests: the backend with its window open, keys sent
// through the system's input queue, and the events that come of them.
#pragma once

#include <memory>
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

// The backend started; a test where it cannot start fails with the reason.
inline std::unique_ptr<tk::Win32Backend> StartedBackend() {
  tk::Result<std::unique_ptr<tk::Win32Backend>> started = tk::Win32Backend::start();
  if (!started) throw started.error();
  return std::move(started).value();
}

struct OpenWindow {
  std::unique_ptr<tk::Win32Backend> owned = StartedBackend();
  tk::Win32Backend& backend = *owned;

  tk::Result<void> open() {
    if (tk::Result<void> opened = backend.openWindow("Win32 test"); !opened) return opened;
    // Take what the opening itself queued (activation, focus, paint), until
    // the window has the keyboard (on a display just started that can take
    // a moment), for at most two seconds.
    int64_t until = backend.counter() + 2 * backend.counterFrequency();
    do {
      while (backend.waitInput(backend.counter() + backend.counterFrequency() / 100)) {
      }
    } while (GetForegroundWindow() != backend.window() && backend.counter() < until);
    if (GetForegroundWindow() != backend.window()) return tk::Error("the window did not get the keyboard");
    return {};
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
