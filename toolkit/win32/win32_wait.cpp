// Waiting for input: the thread's message queue, the deadline and the key state.
#include <algorithm>

#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_keys.h"

namespace tk {

namespace {

// Blocking waits end this long before the deadline and the rest is polled:
// every blocking wait (timer or time-out) wakes up to about a millisecond
// late, the poll within a few microseconds.
constexpr int64_t kPollStretchMs = 2;
// The longest single block, so a deadline far off is looked at again now and
// then (a clock that jumped, a lost wake-up).
constexpr int64_t kLongestBlockMs = 100;

}  // namespace

void Win32Backend::pumpMessages() {
  MSG msg;
  // Ends at the first message that makes an event: each look at the queue is
  // a trip to the window server, and one that finds it empty after a key
  // only delays that key (the next wait looks again).
  while (events_.empty() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      if (!quitSeen_) events_.push_back(InputEvent{InputEvent::Terminate, 0, false, {}});
      quitSeen_ = true;
      continue;
    }
    if (IsKeyMessage(msg.message) && (msg.hwnd == window_ || !window_)) {
      if (!seenKeys_.admit(msg.message, msg.wParam, msg.lParam)) continue;
      // The keyboard state as of this message: its modifiers are those in
      // force when the key went down or came up.
      BYTE state[256] = {};
      if (NeedsKeyState(msg.message, msg.wParam)) GetKeyboardState(state);
      if (auto e = TranslateKeyMessage(msg.message, msg.wParam, msg.lParam, state)) events_.push_back(*e);
      // Not dispatched: no menu opens on Alt or F10, and the system keys
      // (Alt+F4) are the board's like any other key.
      continue;
    }
    DispatchMessageA(&msg);
  }
}

void Win32Backend::block(int64_t until) {
  int64_t now = counter();
  if (until <= now) return;
  int64_t ticks = std::min(until - now, kLongestBlockMs * frequency_ / 1000);
  DWORD count = 0;
  if (timer_) {
    // Relative due time in 100 ns units.
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<int64_t>(1, ticks * 10000000 / frequency_);
    if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) count = 1;
  }
  DWORD timeout = count ? static_cast<DWORD>(kLongestBlockMs) : static_cast<DWORD>(std::max<int64_t>(1, ticks * 1000 / frequency_));
  // The timer is not cancelled after a wake by a message: the next
  // SetWaitableTimer replaces it, and a tick that fires in between costs at
  // most one early wake, after which the loop waits again.
  MsgWaitForMultipleObjectsEx(count, count ? &timer_ : nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

std::optional<InputEvent> Win32Backend::waitInput(int64_t deadline) {
  for (;;) {
    if (events_.empty()) pumpMessages();
    if (!events_.empty()) {
      InputEvent e = std::move(events_.front());
      events_.pop_front();
      return e;
    }
    int64_t now = counter();
    if (now >= deadline) return std::nullopt;
    int64_t stretch = kPollStretchMs * frequency_ / 1000;
    if (deadline - now > stretch) {
      block(deadline - stretch);
    } else {
      // The last stretch: look at the queue again (the next round's
      // PeekMessage, which also takes in what the display has sent) without
      // sleeping, but give the rest of the time slice away, so at real-time
      // priority the process delivering the key can still run.
      SwitchToThread();
    }
  }
}

bool Win32Backend::keyDown(int vk) {
  // Take in what has arrived (under Wine the key state follows the X events
  // the thread has read); the messages stay queued for the loop.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD);
  return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

}  // namespace tk
