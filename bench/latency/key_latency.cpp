// Key latency: from an X key event injected through XTest to the moment the
// application's message hook sees it, on the real SDL backend, plus the
// processor time the loop takes while idle, and how late one-shot timers
// are handled after their due time (the lamp onset is such a timer).
//
// The injector runs on a thread of its own with its own X connection and
// stamps with CLOCK_MONOTONIC_RAW, the clock SDL's performance counter reads,
// so both stamps are on one time line. Between keys it pauses a few
// milliseconds, so each key finds the loop blocked in its wait, as a player's
// key does.
//
// Usage: key_latency [--keys N] [--idle-seconds S] [--no-realtime]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/process.h"
#include "toolkit/timer.h"
#include "toolkit/sdl/sdl_backend.h"
#include "toolkit/types.h"

namespace {

int64_t MonotonicRawNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Processor time of the main thread (the loop) in seconds: the scheduler's
// own nanosecond count where the kernel gives it, else getrusage's (whose
// resolution is the scheduler tick, a few milliseconds).
double LoopCpuSeconds() {
  std::string path = "/proc/self/task/" + std::to_string(getpid()) + "/schedstat";
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    unsigned long long ns = 0;
    int got = std::fscanf(f, "%llu", &ns);
    std::fclose(f);
    if (got == 1) return static_cast<double>(ns) / 1e9;
  }
  return CpuSeconds(RUSAGE_SELF) - CpuSeconds(RUSAGE_THREAD);
}

struct Options {
  int keys = 300;
  double idleSeconds = 2.0;
  bool realtime = true;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--keys" && i + 1 < argc) o.keys = std::max(1, std::atoi(argv[++i]));
    else if (a == "--idle-seconds" && i + 1 < argc) o.idleSeconds = std::max(0.1, std::atof(argv[++i]));
    else if (a == "--no-realtime") o.realtime = false;
    else {
      std::fprintf(stderr, "usage: %s [--keys N] [--idle-seconds S] [--no-realtime]\n", argv[0]);
      std::exit(2);
    }
  }
  return o;
}

// A plain full-screen form; its first paint says the window is up.
class BenchForm : public tk::Form {
 public:
  BenchForm(tk::Application& app, std::atomic<bool>& shown) : tk::Form(app), shown_(shown) {
    brush.Color = 0x303030;
    tk::ScreenInfo screen = app.backend().screen();
    setBounds(0, 0, screen.width, screen.height);
  }
  void onPaint() override { shown_.store(true); }

 private:
  std::atomic<bool>& shown_;
};

struct Shared {
  std::atomic<bool> shown{false};
  std::atomic<int> seen{0};          // key messages the hook has stamped
  std::vector<int64_t> injected;     // written by the injector only
  std::vector<int64_t> handled;      // written by the hook only
  std::atomic<bool> injectorFailed{false};
  double idleCpuPercent = -1;
  int lost = 0;
};

// Ends the loop from this thread: SDL's queue takes events from any thread,
// and a quit event reads as a termination request.
void StopLoop() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void SleepMs(double ms) { std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(ms * 1000))); }

void Inject(const Options& o, Shared& s) {
  for (int i = 0; i < 500 && !s.shown.load(); ++i) SleepMs(10);
  Display* dpy = XOpenDisplay(nullptr);
  int ev = 0, err = 0, major = 0, minor = 0;
  if (!s.shown.load() || !dpy || !XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
    std::fprintf(stderr, "key_latency: no window or no XTest on the display\n");
    s.injectorFailed.store(true);
    if (dpy) XCloseDisplay(dpy);
    StopLoop();
    return;
  }
  SleepMs(300);  // let the window settle (first exposure, focus)
  const KeyCode pedals[2] = {XKeysymToKeycode(dpy, XK_Control_L), XKeysymToKeycode(dpy, XK_Control_R)};
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> gap(2.0, 8.0);
  for (int i = 0; i < o.keys; ++i) {
    KeyCode key = pedals[(i / 2) % 2];
    bool press = i % 2 == 0;
    s.injected[static_cast<size_t>(i)] = MonotonicRawNs();
    XTestFakeKeyEvent(dpy, key, press ? True : False, CurrentTime);
    XFlush(dpy);
    // Wait (bounded) until the hook has it, so stamps pair one to one.
    int64_t until = MonotonicRawNs() + 500000000;
    while (s.seen.load() <= i && MonotonicRawNs() < until) SleepMs(0.05);
    if (s.seen.load() <= i) {
      std::fprintf(stderr, "key_latency: key %d never reached the hook\n", i);
      s.injectorFailed.store(true);
      break;
    }
    SleepMs(gap(gen));
  }
  // Idle: nothing happens; the loop should sleep in its wait.
  SleepMs(200);
  double before = LoopCpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  SleepMs(o.idleSeconds * 1000);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double after = LoopCpuSeconds();
  s.idleCpuPercent = 100.0 * (after - before) / wall;
  if (s.injectorFailed.load()) {
    XCloseDisplay(dpy);
    StopLoop();
    return;
  }
  // Escape ends the loop.
  KeyCode esc = XKeysymToKeycode(dpy, XK_Escape);
  XTestFakeKeyEvent(dpy, esc, True, CurrentTime);
  XTestFakeKeyEvent(dpy, esc, False, CurrentTime);
  XFlush(dpy);
  XCloseDisplay(dpy);
}

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  Shared s;
  s.injected.assign(static_cast<size_t>(o.keys), 0);
  s.handled.assign(static_cast<size_t>(o.keys), 0);

  tk::Result<std::unique_ptr<tk::SdlBackend>> started = tk::SdlBackend::start();
  if (!started) {
    std::fprintf(stderr, "key_latency: %s\n", started.error().what());
    return 1;
  }
  tk::SdlBackend& backend = *started.value();
  tk::Application app(backend);
  app.Title = "key latency";
  // After the keys and the idle stretch, Escape starts a chain of one-shot
  // timers of random intervals; the last one ends the loop.
  constexpr int kTimers = 40;
  tk::Timer timer(app);
  std::vector<double> lateMs;
  std::mt19937 timerGen(777);
  std::uniform_int_distribution<uint32_t> interval(20, 150);
  int64_t due = 0;
  auto startTimer = [&] {
    timer.setInterval(interval(timerGen));
    due = timer.due();
  };
  timer.OnTimer = [&](tk::Timer* t) {
    int64_t now = backend.counter();
    t->setInterval(0);
    lateMs.push_back(static_cast<double>(now - due) / 1e6);
    if (static_cast<int>(lateMs.size()) < kTimers)
      startTimer();
    else
      app.Terminate();
  };
  app.OnMessage = [&](tk::Msg& m, bool& handled) {
    if (m.message != tk::WM_KEYDOWN && m.message != tk::WM_KEYUP) return;
    int64_t now = backend.counter();
    handled = true;
    if (m.wParam == static_cast<uintptr_t>(tk::VK_ESCAPE)) {
      if (m.message == tk::WM_KEYDOWN && !timer.running() && lateMs.empty()) startTimer();
      return;
    }
    if (m.wParam != static_cast<uintptr_t>(tk::VK_CONTROL) || m.repeat) return;
    int i = s.seen.load();
    if (i < o.keys) {
      s.handled[static_cast<size_t>(i)] = now;
      s.seen.store(i + 1);
    }
  };
  app.CreateForm<BenchForm>(s.shown);

  std::thread injector(Inject, std::cref(o), std::ref(s));
  // The program's own priority, set on this thread only (the injector keeps
  // the normal one, as the X server does).
  if (o.realtime) tk::raiseToRealtimePriority();
  std::string presentPath;
  auto shownHook = app.OnMessage;
  tk::Result<void> opened = app.Run();
  presentPath = backend.presentPath();
  if (!opened) {
    std::fprintf(stderr, "key_latency: %s\n", opened.error().what());
    s.shown.store(false);
  }
  injector.join();
  if (!opened || s.injectorFailed.load()) return 1;

  std::vector<double> ms;
  for (int i = 0; i < o.keys; ++i)
    ms.push_back(static_cast<double>(s.handled[static_cast<size_t>(i)] - s.injected[static_cast<size_t>(i)]) / 1e6);
  std::sort(ms.begin(), ms.end());
  std::printf("keys %d (left and right Ctrl, press and release), priority %s, present %s\n", o.keys,
              o.realtime ? "real-time" : "normal", presentPath.c_str());
  std::printf("key latency ms: min %.3f p90 %.3f\n", ms.front(), Percentile(ms, 0.90));
  std::sort(lateMs.begin(), lateMs.end());
  if (!lateMs.empty())
    std::printf("timer lateness ms (%zu one-shot timers): median %.3f max %.3f\n", lateMs.size(),
                Percentile(lateMs, 0.5), lateMs.back());
  std::printf("key latency ms: median %.3f p99 %.3f max %.3f idle-cpu %.2f%%\n", Percentile(ms, 0.5),
              Percentile(ms, 0.99), ms.back(), s.idleCpuPercent);
  return 0;
}
