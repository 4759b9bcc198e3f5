#include "check/screen_run.h"

#include <chrono>
#include <random>

#include "check/check_form.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"

namespace check {

namespace {

constexpr int64_t kKeyBoundMs = 500;     // a key not in the hook by then is lost
constexpr int64_t kPixelBoundMs = 500;   // a picture not readable by then never showed
constexpr int64_t kFirstPictureMs = 5000;
constexpr uint32_t kConductorMs = 20;
constexpr int kSettleMs = 300;           // after the first picture: exposure, focus
constexpr int kDisplayFrames = 120;      // two seconds of a 60 Hz display
// Lamp-onset timers: long enough that the loop blocks before each tick, short
// enough that a hundred take seconds, not minutes.
constexpr uint32_t kShortestOnsetMs = 20, kLongestOnsetMs = 150;
// Pauses around a key: the lamps' showing and the time between trials, so
// keys do not arrive in step with the loop's polling.
constexpr int kShortestGapUs = 2000, kLongestGapUs = 8000;

void SleepUs(int64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

}  // namespace

ScreenRun::ScreenRun(int trials, KeySender& keys, ScreenReader& screen)
    : trials_(trials), keys_(keys), screen_(screen), sent_(static_cast<size_t>(trials)),
      handled_(static_cast<size_t>(trials)) {
  driver_ = std::thread([this] { drive(); });
}

ScreenRun::~ScreenRun() {
  int waiting = Waiting;
  go_.compare_exchange_strong(waiting, Abort);
  if (driver_.joinable()) driver_.join();
}

bool ScreenRun::awaitSeen(int count) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKeyBoundMs);
  while (seen_.load(std::memory_order_acquire) < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    SleepUs(50);
  }
  return true;
}

void ScreenRun::drive() {
  while (go_.load() == Waiting) SleepUs(1000);
  if (go_.load() == Abort) {
    driverDone_.store(true, std::memory_order_release);
    return;
  }
  tk::Backend& clock = *backend_.load();
  std::mt19937 gen(20261231);
  std::uniform_int_distribution<int> gap(kShortestGapUs, kLongestGapUs);
  SleepUs(kSettleMs * 1000);
  for (int i = 0; i < trials_ && go_.load() != Abort; ++i) {
    KeySender::Key pedal = i % 2 == 0 ? KeySender::Key::LeftCtrl : KeySender::Key::RightCtrl;
    keys_.sendKey(pedal, true);
    bool pressed = awaitSeen(2 * i + 1);
    SleepUs(gap(gen));
    sent_[static_cast<size_t>(i)] = clock.counter();
    keys_.sendKey(pedal, false);  // also after a lost press: no key stays down
    if (!pressed || !awaitSeen(2 * i + 2)) break;
    completed_.store(i + 1, std::memory_order_release);
    SleepUs(gap(gen));
  }
  driverDone_.store(true, std::memory_order_release);
}

tk::Result<ScreenRun::End> ScreenRun::run(tk::Backend& backend) {
  backend_.store(&backend);
  tk::Application app(backend);
  app.Title = "Ampelwache-Check";
  CheckForm& form = app.CreateForm<CheckForm>();
  const double ticksPerMs = static_cast<double>(app.msToTicks(1000)) / 1000.0;
  auto ms = [&](int64_t ticks) { return static_cast<double>(ticks) / ticksPerMs; };

  // Showing: the first picture must come back from the server, then the
  // patch flipped once must too, so a screen that reads the same colour
  // everywhere (nothing of the window readable) is not taken for ours.
  enum Phase { Showing, Flipped, Keys, Onsets, Over } phase = Showing;
  End end = End::Done;
  auto finish = [&](End how) {
    if (phase == Over) return;
    phase = Over;
    end = how;
    app.Terminate();
  };

  // Escape or a termination request (Ctrl+C) ends the check untested.
  app.OnTerminateRequest = [&] { finish(End::Interrupted); };
  int releases = 0;
  app.OnMessage = [&](tk::Msg& m, bool& handled) {
    if (m.message != tk::WM_KEYDOWN && m.message != tk::WM_KEYUP) return;
    int64_t now = app.now();  // first, as the program's hook stamps
    handled = true;
    if (m.wParam == static_cast<uintptr_t>(tk::VK_ESCAPE)) {
      if (m.message == tk::WM_KEYDOWN) finish(End::Interrupted);
      return;
    }
    if (phase != Keys || m.wParam != static_cast<uintptr_t>(tk::VK_CONTROL)) return;
    if (m.message == tk::WM_KEYDOWN) {
      if (m.repeat) return;
      app.setLowLatencyWait(true);  // the lamps are showing: the release is timed
    } else {
      if (releases < trials_) handled_[static_cast<size_t>(releases)] = now;
      ++releases;
      app.setLowLatencyWait(false);
    }
    seen_.fetch_add(1, std::memory_order_release);
  };

  std::mt19937 gen(19700101);
  std::uniform_int_distribution<uint32_t> interval(kShortestOnsetMs, kLongestOnsetMs);
  tk::Timer onset(app);
  int64_t armedDue = 0;
  auto arm = [&] {
    onset.setInterval(interval(gen));
    // Taken now: once a tick is handled the toolkit has scheduled the next.
    armedDue = onset.due();
  };
  onset.OnTimer = [&](tk::Timer*) {
    int64_t handledAt = app.now();
    onset.setInterval(0);
    figures_.timerMs.push_back(ms(handledAt - armedDue));
    form.flipPatch();
    tk::Point p = form.probe();
    app.ProcessMessages();  // paints and presents, as the lamp onset does
    // The program's onset stamp: the display's time of the frame (where it
    // reports one), so what follows is how far the screen the server holds
    // trails that stamp.
    const tk::FrameShown frame = app.waitFrameShown();
    figures_.stamped.add(frame.timing);
    int64_t presented = frame.counter;
    int64_t bound = presented + app.msToTicks(kPixelBoundMs);
    for (;;) {
      bool shown = screen_.pixelIs(p.x, p.y, form.patchWhite());
      int64_t now = app.now();
      if (shown) {
        figures_.pixelMs.push_back(ms(now - presented));
        break;
      }
      if (now > bound) break;
    }
    if (static_cast<int>(figures_.timerMs.size()) < trials_) {
      arm();
      return;
    }
    // The display: frames back to back, each asked for once the one before
    // is on the screen, so each is due at the next vertical blank.
    figures_.firstDisplayFrame = backend.lastFrame() + 1;
    for (int i = 0; i < kDisplayFrames && phase != Over; ++i) {
      form.flipPatch();
      app.ProcessMessages();
      figures_.stamped.add(app.waitFrameShown().timing);
    }
    figures_.lastDisplayFrame = backend.lastFrame();
    figures_.displayFrames = kDisplayFrames;
    finish(End::Done);
  };

  // Moves from phase to phase; it never runs while a figure is taken (keys
  // are released in the timed window, which polls regardless of timers).
  tk::Timer conductor(app);
  int64_t firstPictureBound = app.now() + app.msToTicks(kFirstPictureMs);
  conductor.OnTimer = [&](tk::Timer*) {
    if (phase == Showing || phase == Flipped) {
      tk::Point p = form.probe();
      if (screen_.pixelIs(p.x, p.y, form.patchWhite())) {
        if (phase == Showing) {
          form.flipPatch();
          phase = Flipped;
        } else {
          phase = Keys;
          go_.store(Started);
        }
      } else if (app.now() > firstPictureBound) {
        conductor.setInterval(0);
        finish(End::Unreadable);
      }
    } else if (phase == Keys && driverDone_.load(std::memory_order_acquire)) {
      conductor.setInterval(0);
      int done = completed_.load(std::memory_order_acquire);
      if (done == 0 && trials_ > 0) {
        finish(End::NoKeys);
        return;
      }
      for (int i = 0; i < done; ++i)
        figures_.keyMs.push_back(ms(handled_[static_cast<size_t>(i)] - sent_[static_cast<size_t>(i)]));
      app.setLowLatencyWait(false);
      phase = Onsets;
      arm();
    }
  };
  conductor.setInterval(kConductorMs);

  if (tk::Result<void> opened = app.Run(); !opened) return opened.error();
  go_.store(Abort);
  if (driver_.joinable()) driver_.join();
  return end;
}

}  // namespace check
