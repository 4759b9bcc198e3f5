// ampelwache-check: is this machine fit for the reaction test? Runs on the
// user's display, full screen and at the program's priority, on the
// program's own toolkit and SDL backend, and measures the paths a reaction
// time depends on with real X events. Exit code 0: fit, 1: not fit, 2: the
// machine cannot be tested here (or a bad command line).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "check/counter_resolution.h"
#include "check/options.h"
#include "check/priority.h"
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

int Untestable(const std::string& why, const char* consequence = "dieser Rechner kann hier nicht geprüft werden") {
  std::fprintf(stderr, "ampelwache-check: %s; %s\n", why.c_str(), consequence);
  return kExitUntestable;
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
        "Misst auf diesem Bildschirm je N Versuche (ohne Angabe %d): eine gesendete Taste bis zum\n"
        "Stempel des Programms, die Verspätung des Timers der Lampen, ein dargestelltes Bild bis zu\n"
        "seinen Pixeln auf dem X-Server und die Auflösung des Zählers.\n"
        "Exit-Code 0: geeignet, 1: nicht geeignet, 2: hier nicht prüfbar oder falscher Aufruf.\n",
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
  // Two checks on one display would take each other's keys and frames and
  // spoil both: the second is refused, as the program refuses a second copy.
  tk::InstanceGuard onlyCheck("ampelwache-check", check::XDisplay::name());
  if (onlyCheck.created() && !onlyCheck.acquired())
    return Untestable("auf dem Bildschirm " + check::XDisplay::name() +
                          " läuft schon eine Prüfung; zwei zugleich verdürben beide Messungen",
                      "diese zweite nicht gestartet");
  check::ScreenRun screenRun(options.trials, keys, screen);

  // As the program starts: real-time priority first, then the backend.
  tk::raiseToRealtimePriority();
  tk::SdlBackend backend;
  if (!backend.started()) return Untestable("SDL startet nicht (" + backend.startError() + ")");
  std::printf("Prüfung auf %s mit %d Versuchen je Pfad; bitte keine Taste drücken\n", check::XDisplay::name().c_str(),
              options.trials);
  std::fflush(stdout);

  switch (screenRun.run(backend)) {
    case check::ScreenRun::End::Done: break;
    case check::ScreenRun::End::NoWindow: return Untestable(screenRun.error());
    case check::ScreenRun::End::Unreadable:
      return Untestable(
          "der X-Server gibt die Pixel des Fensters nicht zurück (ein Compositor oder "
          "Wayland dazwischen?)");
    case check::ScreenRun::End::NoKeys:
      return Untestable(
          "keine über XTest gesendete Taste erreichte das Fenster der Prüfung (hat ein "
          "anderes Fenster den Tastaturfokus?)");
    case check::ScreenRun::End::Interrupted:
      return Untestable("abgebrochen, bevor alle Versuche gemacht waren", "kein Ergebnis");
  }

  const check::ScreenFigures& f = screenRun.figures();
  std::vector<check::PathResult> paths = {
      {check::kKeyPath, options.trials, f.keyMs, check::kKeyLimitMs, 3},
      {check::kTimerPath, options.trials, f.timerMs, check::kTimerLimitMs, 3},
      {check::kPixelPath, options.trials, f.pixelMs, check::kPixelLimitMs, 3},
      {check::kCounterPath, options.trials, CounterSteps(backend, options.trials), check::kResolutionLimitMs, 6},
  };
  tk::ScreenInfo s = backend.screen();
  std::printf("Bildschirm %d x %d x %d, Darstellung %s, Priorität %s, Zähler %lld Hz\n", s.width, s.height,
              s.bitsPerPixel, backend.presentPath(), check::CurrentPriorityText().c_str(),
              static_cast<long long>(backend.counterFrequency()));
  std::printf("%s\n", check::HeaderRow().c_str());
  for (const check::PathResult& p : paths) std::printf("%s\n", check::Row(p).c_str());
  check::Verdict verdict = check::Judge(paths, backend.counterFrequency());
  std::printf("%s\n", check::VerdictLine(verdict).c_str());
  const std::string advice =
      check::AdviceLine(verdict, {check::CurrentlyRealtime(), check::IsFlipTied(backend.presentPath())});
  if (!advice.empty()) std::printf("%s\n", advice.c_str());
  return verdict.fit ? kExitFit : kExitUnfit;
}
