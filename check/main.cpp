// ampelwache-check: is this machine fit for the reaction test? Runs on the
// user's display, full screen and at the program's priority, on the
// program's own toolkit and SDL backend, and measures the paths a reaction
// time depends on with real X events. Exit code 0: fit, 1: not fit, 2: the
// machine cannot be tested here (or a bad command line).
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "check/counter_resolution.h"
#include "check/display_figures.h"
#include "check/options.h"
#include "check/report.h"
#include "check/screen_run.h"
#include "check/verdict.h"
#include "check/x_display.h"
#include "toolkit/process.h"
#include "toolkit/sdl/sdl_backend.h"

namespace {

constexpr int kExitFit = 0, kExitUnfit = 1, kExitUntestable = 2;
constexpr int kChangesPerTrial = 1000;
constexpr auto kResolutionBudget = std::chrono::milliseconds(50);

int Untestable(const std::string& why, const char* consequence = "this machine cannot be tested here") {
  std::fprintf(stderr, "ampelwache-check: %s; %s\n", why.c_str(), consequence);
  return kExitUntestable;
}

std::string PriorityText() {
  sched_param p{};
  if (sched_getscheduler(0) == SCHED_RR && sched_getparam(0, &p) == 0)
    return "Echtzeit (SCHED_RR " + std::to_string(p.sched_priority) + ")";
  return "normal (nice " + std::to_string(getpriority(PRIO_PROCESS, 0)) + ", keine Echtzeit-Rechte)";
}

// Each trial the smallest step of back-to-back reads, in milliseconds.
std::vector<double> CounterSteps(tk::Backend& backend, int trials) {
  std::vector<double> ms;
  double ticksPerMs = static_cast<double>(backend.counterFrequency()) / 1000.0;
  if (ticksPerMs <= 0) return ms;
  for (int i = 0; i < trials; ++i) {
    auto end = std::chrono::steady_clock::now() + kResolutionBudget;
    auto step = check::SmallestStep([&] { return backend.counter(); }, kChangesPerTrial,
                                    [&] { return std::chrono::steady_clock::now() >= end; });
    if (step) ms.push_back(static_cast<double>(*step) / ticksPerMs);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  check::Options options = check::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (options.action == check::Options::Help) {
    std::printf("%s\n", check::kUsage);
    std::printf(
        "Measures, N trials each (default %d), on this display: an injected key to the program's\n"
        "stamp, the lamp-onset timer's lateness, a presented frame to its pixels on the X server,\n"
        "the counter's resolution, and the display: its refresh period and flip interval from its\n"
        "own reports, vertical blanks missed, and whether the onset stamp is the flip's time.\n"
        "Exit code 0: fit, 1: not fit, 2: cannot be tested.\n",
        check::kDefaultTrials);
    return 0;
  }
  if (options.action == check::Options::Bad) {
    std::fprintf(stderr, "ampelwache-check: %s\n%s\n", options.error.c_str(), check::kUsage);
    return kExitUntestable;
  }

  // Two connections of our own: one for the thread that sends keys, one for
  // reading pixels on the main thread (an Xlib connection is not shared).
  check::XDisplay keys;
  if (!keys.ok()) return Untestable(keys.error());
  check::XDisplay screen;
  if (!screen.ok()) return Untestable(screen.error());
  check::ScreenRun screenRun(options.trials, keys, screen);

  // As the program starts: real-time priority first, then the backend.
  tk::raiseToRealtimePriority();
  tk::SdlBackend backend;
  if (!backend.started()) return Untestable("SDL cannot start (" + backend.startError() + ")");
  std::printf("Prüfung auf %s mit %d Versuchen je Pfad; bitte keine Taste drücken\n",
              check::XDisplay::name().c_str(), options.trials);
  std::fflush(stdout);

  switch (screenRun.run(backend)) {
    case check::ScreenRun::End::Done: break;
    case check::ScreenRun::End::NoWindow: return Untestable(screenRun.error());
    case check::ScreenRun::End::Unreadable:
      return Untestable("the X server does not give back the pixels the window shows (a compositor or "
                        "Wayland in between?)");
    case check::ScreenRun::End::NoKeys:
      return Untestable("no key sent through XTest reached the check's window (has another window the "
                        "keyboard focus?)");
    case check::ScreenRun::End::Interrupted: return Untestable("interrupted before every trial was done", "no verdict");
  }

  const check::ScreenFigures& f = screenRun.figures();
  std::vector<check::PathResult> paths = {
      {"Taste -> Stempel", options.trials, f.keyMs, check::kKeyLimitMs, 3},
      {"Timer-Verspätung", options.trials, f.timerMs, check::kTimerLimitMs, 3},
      {"Bild -> Pixel", options.trials, f.pixelMs, check::kPixelLimitMs, 3},
      {"Zähler-Auflösung", options.trials, CounterSteps(backend, options.trials), check::kResolutionLimitMs, 6},
  };
  tk::ScreenInfo s = backend.screen();
  std::printf("Bildschirm %d x %d x %d, Darstellung %s, Priorität %s, Zähler %lld Hz\n", s.width, s.height,
              s.bitsPerPixel, backend.presentPath(), PriorityText().c_str(),
              static_cast<long long>(backend.counterFrequency()));
  std::printf("%s\n", check::HeaderRow().c_str());
  for (const check::PathResult& p : paths) std::printf("%s\n", check::Row(p).c_str());
  std::vector<check::DisplayReport> reports;
  if (const tk::FrameLedger* ledger = backend.frameReports()) {
    for (const tk::FrameCompletion& c : ledger->completions())
      if (c.frame >= f.firstDisplayFrame && c.frame <= f.lastDisplayFrame)
        reports.push_back({c.msc, c.when.counter, c.skipped, c.when.timing == tk::FrameTiming::Flip});
  }
  check::DisplayFigures display = check::MeasureDisplay(reports, f.displayFrames, backend.untied());
  std::printf("%s\n", check::DisplayRow(display).c_str());
  check::Verdict verdict = check::Judge(paths, backend.counterFrequency());
  if (std::string why = check::DisplayReason(display); !why.empty()) {
    verdict.reasons.push_back(why);
    verdict.fit = false;
  }
  std::printf("%s\n", check::VerdictLine(verdict).c_str());
  return verdict.fit ? kExitFit : kExitUnfit;
}
