// Waiting for input: the event queue, the deadline and the key state.
#include <time.h>

#include <algorithm>
#include <array>

#include "toolkit/sdl/sdl_backend.h"
#include "toolkit/types.h"

namespace tk {

namespace {

constexpr int64_t kNsPerMs = 1000000;
// Blocking waits end this long before the deadline; the rest is polled, so a
// timer is handled within a fraction of a millisecond of its due time even
// though SDL waits in whole milliseconds and the kernel wakes a little late.
constexpr int64_t kPollStretchNs = 2 * kNsPerMs;
// The sleep between two looks at the queue while polling: short enough to
// take a key at once, long enough that at real-time priority the X server
// delivering that key still gets the processor.
constexpr int64_t kPollSliceNs = 75000;
// The longest single block, so a signal that arrives while blocked is seen
// soon even should the wait not be interrupted by it.
constexpr int kLongestBlockMs = 100;

void SleepNs(int64_t ns) {
  timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  nanosleep(&t, nullptr);
}

}  // namespace

bool SdlBackend::keyUpFromFocusLoss() {
  std::array<SDL_Event, 64> queued{};
  int n = SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_PEEKEVENT, SDL_FIRSTEVENT,
                         SDL_LASTEVENT);
  if (n <= 0) return false;
  return IsFocusLossRelease(std::span<const SDL_Event>(queued.data(), static_cast<size_t>(n)));
}

void SdlBackend::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
      keys_.feed(event);
      break;
    case SDL_KEYUP:
      keys_.feed(event, keyUpFromFocusLoss());
      break;
    case SDL_QUIT:  // SIGTERM or SIGINT
      keys_.post(InputEvent{InputEvent::Terminate, 0, false, {}});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        keys_.post(InputEvent{InputEvent::CloseRequest, 0, false, {}});
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // SDL has read the keyboard's state afresh by now (keys held come as
        // key-downs after this event).
        keys_.post(InputEvent{InputEvent::FocusGained, 0, false, {}});
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && presenter_ && presented_) {
        // The last frame is still held: show it again where it was covered
        // (a message box closed over it, a screen saver ended). Before the
        // first frame there is nothing to show again (the window's first
        // exposure), and the first present paints the whole screen anyway.
        presenter_->refresh();
      }
      break;
    default:
      break;
  }
}

std::optional<InputEvent> SdlBackend::waitInput(int64_t deadline) {
  if (displayLost_) return std::nullopt;
  SDL_Event event;
  for (;;) {
    if (auto ready = keys_.take()) return ready;
    while (!keys_.pending() && SDL_PollEvent(&event)) handle(event);
    if (keys_.pending()) continue;

    int64_t now = counter();
    if (now >= deadline) return std::nullopt;
    int64_t left = deadline - now;
    if (left > kPollStretchNs) {
      int64_t ms = std::clamp<int64_t>((left - kPollStretchNs) / kNsPerMs, 1, kLongestBlockMs);
      if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) handle(event);
    } else {
      SleepNs(std::min(left, kPollSliceNs));
    }
  }
}

bool SdlBackend::keyDown(int vk) {
  // Take what has arrived, so the state is that of now and not of the last
  // look at the queue. The events stay queued for the loop.
  if (displayLost_) return false;
  SDL_PumpEvents();
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (!state) return false;
  auto held = [&](SDL_Scancode s) { return s < count && state[s] != 0; };
  switch (vk) {
    case VK_LCONTROL: return held(SDL_SCANCODE_LCTRL);
    case VK_RCONTROL: return held(SDL_SCANCODE_RCTRL);
    case VK_CONTROL: return held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL);
    default:
      for (int s = 0; s < count; ++s)
        if (state[s] && ScancodeIsVk(static_cast<SDL_Scancode>(s), vk)) return true;
      return false;
  }
}

}  // namespace tk
