// Figures of the Win32 backend, to set beside the Linux ones (under Wine here):
//
//   win32_bench present [N]   present() of the 701 x 385 board area: from the
//                             call to its return (GdiFlush and the message
//                             look included), frames alternating
//   win32_bench present-dib [N]  SetDIBitsToDevice alone, of a DIB of 8 and
//                             of 10 bits a channel, alternating
//   win32_bench timers [N]    one-shot timers of 5 .. 40 ms, as the lamp onset
//                             is one: how late the tick's handler runs
//   win32_bench timer-parts [N]  where a late tick comes from: the system's
//                             timer alone, the backend's wait, the polling
//   win32_bench keys N        stamps of N presses and releases of Ctrl in the
//                             application's message hook, one a line in 100 ns
//                             units, for bench/windows/run.sh to pair with the
//                             X injection stamps (the counter is the same clock)
//   win32_bench keys-timed N  the same with the timed window open, as while
//                             the pedals are held under the lamps
//   win32_bench keys-block N  the floors: the backend alone, stamping each
//   win32_bench keys-poll N   event as its blocking (or polling) wait hands
//                             it over
//   win32_bench startup       the program's own start (main block, forms, loop)
//                             up to the first whole frame on the screen, in ms
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "bench/harness/board_presents.h"
#include "bench/harness/sample_stats.h"
#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/form.h"
#include "toolkit/process.h"
#include "toolkit/timer.h"
#include "toolkit/win32/win32_backend.h"

namespace {

double Ms(tk::Backend& b, int64_t ticks) { return 1000.0 * static_cast<double>(ticks) / b.counterFrequency(); }

void Print(const char* what, const std::vector<double>& ms) {
  std::printf("%s ms: median %s p99 %s max %s (%zu)\n", what, bench::Ms(bench::Percentile(ms, 50)).c_str(),
              bench::Ms(bench::Percentile(ms, 99)).c_str(),
              bench::Ms(ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end())).c_str(), ms.size());
}

// The backend (B: it or a harness's subclass) started, or nothing once the
// reason is on stderr.
template <typename B = tk::Win32Backend>
std::unique_ptr<B> Started() {
  tk::Result<std::unique_ptr<B>> started = tk::Win32Backend::start<B>();
  if (!started) {
    std::fprintf(stderr, "%s\n", started.error().what());
    return nullptr;
  }
  return std::move(started).value();
}

int Present(int n) {
  std::unique_ptr<tk::Win32Backend> owned = Started();
  if (!owned) return 1;
  tk::Win32Backend& backend = *owned;
  if (tk::Result<void> opened = backend.openWindow("Ampelwache"); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().what());
    return 1;
  }
  std::vector<double> ms = bench::TimeBoardPresents(backend, n, 0);
  Print("present 701x385", ms);
  return 0;
}

// The same area handed to GDI straight, without the backend: as the 32-bit
// DIB the backend uses (the screen's format as GDI reports it, 8 bits a
// channel), and as a DIB of 10 bits a channel (the layout of a 30-bit X
// visual, which Wine then puts without converting). GDI tells the two
// screens apart by nothing, so only this timing shows which one it is.
int PresentDib(int n) {
  std::unique_ptr<tk::Win32Backend> owned = Started();
  if (!owned) return 1;
  tk::Win32Backend& backend = *owned;
  if (tk::Result<void> opened = backend.openWindow("Ampelwache"); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().what());
    return 1;
  }
  const int w = 701, h = 385;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = w;
  info.header.biHeight = -h;
  info.header.biPlanes = 1;
  info.header.biBitCount = 32;
  std::vector<double> eight, ten;
  for (int i = 0; i < 2 * n; ++i) {
    bool tenBits = i % 2;
    info.header.biCompression = tenBits ? BI_BITFIELDS : BI_RGB;
    info.masks[0] = tenBits ? 0x3FF00000 : 0;
    info.masks[1] = tenBits ? 0x000FFC00 : 0;
    info.masks[2] = tenBits ? 0x000003FF : 0;
    std::fill(pixels.begin(), pixels.end(), (i / 2) % 2 ? 0x00204060u : 0x00406080u);
    while (backend.waitInput(backend.counter())) {
    }
    HDC dc = GetDC(backend.window());
    int64_t t0 = backend.counter();
    SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS);
    GdiFlush();
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
    (tenBits ? ten : eight).push_back(Ms(backend, backend.counter() - t0));
    ReleaseDC(backend.window(), dc);
  }
  Print("DIB 701x385, 8 bits a channel", eight);
  Print("DIB 701x385, 10 bits a channel", ten);
  return 0;
}

class Blank : public tk::Form {
 public:
  using tk::Form::Form;
};

// Notes when the last wait for input came back empty: the loop's part of a
// late tick is from then to the handler, the wait's part before it.
class WaitStamps : public tk::Win32Backend {
 public:
  int64_t lastEmptyReturn = 0;
  std::optional<tk::InputEvent> waitInput(int64_t deadline) override {
    auto e = tk::Win32Backend::waitInput(deadline);
    if (!e) lastEmptyReturn = counter();
    return e;
  }
};

int Timers(int n) {
  tk::raiseToRealtimePriority();  // as the program runs
  std::unique_ptr<WaitStamps> owned = Started<WaitStamps>();
  if (!owned) return 1;
  WaitStamps& backend = *owned;
  tk::Application app(backend);
  app.CreateForm<Blank>();
  tk::Timer timer(app);
  std::mt19937 random(7);
  std::vector<double> late, waitPart, loopPart;
  int64_t due = 0;
  bool warm = false;
  auto start = [&](uint32_t ms) {
    timer.setInterval(ms);
    due = timer.due();
  };
  timer.OnTimer = [&](tk::Timer* t) {
    int64_t now = app.now();
    t->setInterval(0);
    // The first tick was set before Run opened the window and painted the
    // first frame, so it is late by that; it only starts the series.
    if (warm) {
      late.push_back(Ms(backend, now - due));
      waitPart.push_back(Ms(backend, backend.lastEmptyReturn - due));
      loopPart.push_back(Ms(backend, now - backend.lastEmptyReturn));
    }
    warm = true;
    if (static_cast<int>(late.size()) >= n) {
      app.Terminate();
      return;
    }
    start(5 + random() % 36);
  };
  start(20);
  if (tk::Result<void> ran = app.Run(); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().what());
    return 1;
  }
  Print("timer late", late);
  Print("  of it the wait (due to the wait's return)", waitPart);
  Print("  of it the loop (the wait's return to the handler)", loopPart);
  return 0;
}

// Where a late tick comes from, each part on its own, interleaved so a change
// in the machine's load falls on all: the system's waitable timer alone (set,
// then MsgWaitForMultipleObjectsEx on it: how late the wait returns), the
// backend's whole wait for a deadline (the timer up to 2 ms before it, then
// polling), and the polling alone (the longest gap between two looks at the
// queue in 2 ms of it).
int TimerParts(int n) {
  tk::raiseToRealtimePriority();
  std::unique_ptr<tk::Win32Backend> owned = Started();
  if (!owned) return 1;
  tk::Win32Backend& backend = *owned;
  if (!backend.openWindow("Ampelwache")) return 1;
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002 /* high resolution */, TIMER_ALL_ACCESS);
  if (!timer) timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  const int64_t f = backend.counterFrequency();
  std::mt19937 random(7);
  std::vector<double> system, wait, gap;
  auto drain = [&] {
    while (backend.waitInput(backend.counter())) {
    }
  };
  for (int i = 0; i < n; ++i) {
    int64_t ms = 5 + random() % 36;
    drain();
    int64_t due = backend.counter() + ms * f / 1000;
    LARGE_INTEGER relative{};
    relative.QuadPart = -ms * 10000;
    SetWaitableTimer(timer, &relative, 0, nullptr, nullptr, FALSE);
    while (MsgWaitForMultipleObjectsEx(1, &timer, 1000, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0) drain();
    system.push_back(Ms(backend, backend.counter() - due));

    drain();
    int64_t deadline = backend.counter() + ms * f / 1000;
    while (backend.waitInput(deadline)) {
    }
    wait.push_back(Ms(backend, backend.counter() - deadline));

    int64_t end = backend.counter() + 2 * f / 1000, last = backend.counter(), longest = 0;
    MSG msg;
    while (last < end) {
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
      SwitchToThread();
      int64_t t = backend.counter();
      longest = std::max(longest, t - last);
      last = t;
    }
    gap.push_back(Ms(backend, longest));
  }
  CloseHandle(timer);
  Print("floor: waitable timer alone, late", system);
  Print("backend wait for a deadline, late", wait);
  Print("polling alone, longest gap in 2 ms", gap);
  return 0;
}

int Keys(int n, bool timedWindow) {
  std::unique_ptr<tk::Win32Backend> owned = Started();
  if (!owned) return 1;
  tk::Win32Backend& backend = *owned;
  tk::Application app(backend);
  app.CreateForm<Blank>();
  app.setLowLatencyWait(timedWindow);
  std::vector<int64_t> stamps;
  app.OnMessage = [&](tk::Msg& msg, bool&) {
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
      stamps.push_back(backend.counter());
      if (static_cast<int>(stamps.size()) >= 2 * n) app.Terminate();
    }
  };
  // The stamp is compared with CLOCK_MONOTONIC_RAW in nanoseconds: the
  // counter must be that clock in 100 ns units.
  if (backend.counterFrequency() != 10000000) {
    std::fprintf(stderr, "the counter runs at %lld Hz, not 10 MHz\n", static_cast<long long>(backend.counterFrequency()));
    return 1;
  }
  tk::raiseToRealtimePriority();
  std::fprintf(stderr, "ready\n");
  if (tk::Result<void> ran = app.Run(); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().what());
    return 1;
  }
  for (int64_t s : stamps) std::printf("%lld\n", static_cast<long long>(s));
  return 0;
}

// The floor: the backend alone, waiting in its blocking wait (or polling),
// stamping each Ctrl event as waitInput hands it over.
int KeysRaw(int n, bool poll) {
  std::unique_ptr<tk::Win32Backend> owned = Started();
  if (!owned) return 1;
  tk::Win32Backend& backend = *owned;
  if (!backend.openWindow("Ampelwache")) return 1;
  std::vector<int64_t> stamps;
  std::fprintf(stderr, "ready\n");
  while (static_cast<int>(stamps.size()) < 2 * n) {
    int64_t deadline = poll ? backend.counter() : backend.counter() + backend.counterFrequency();
    auto e = backend.waitInput(deadline);
    if (e && e->vk == VK_CONTROL) stamps.push_back(backend.counter());
  }
  for (int64_t s : stamps) std::printf("%lld\n", static_cast<long long>(s));
  return 0;
}

// Forwards every slot and ends the program after the first whole frame.
class FirstFrame : public tk::Win32Backend {
 public:
  int64_t started = 0;
  double ms = -1;
  void present(const tk::Bitmap& frame, tk::Rect area) override {
    tk::Win32Backend::present(frame, area);
    tk::ScreenInfo s = screen();
    if (ms < 0 && area.Width() == s.width && area.Height() == s.height) {
      ms = 1000.0 * static_cast<double>(counter() - started) / counterFrequency();
      PostQuitMessage(0);
    }
  }
};

int Startup() {
  LARGE_INTEGER t0;
  QueryPerformanceCounter(&t0);
  tk::raiseToRealtimePriority();
  std::unique_ptr<FirstFrame> owned = Started<FirstFrame>();
  if (!owned) return 1;
  FirstFrame& backend = *owned;
  backend.started = t0.QuadPart;
  RunProgram(backend);
  if (backend.ms < 0) return 1;
  std::printf("startup ms: %.2f\n", backend.ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  int n = argc > 2 ? std::atoi(argv[2]) : 300;
  if (mode == "present") return Present(n);
  if (mode == "present-dib") return PresentDib(n);
  if (mode == "timers") return Timers(n);
  if (mode == "timer-parts") return TimerParts(n);
  if (mode == "keys") return Keys(n, false);
  if (mode == "keys-timed") return Keys(n, true);
  if (mode == "keys-block") return KeysRaw(n, false);
  if (mode == "keys-poll") return KeysRaw(n, true);
  if (mode == "startup") return Startup();
  std::fprintf(stderr, "usage: win32_bench present|present-dib|timers|timer-parts|keys|keys-timed|keys-block|keys-poll|startup [N]\n");
  return 2;
}
