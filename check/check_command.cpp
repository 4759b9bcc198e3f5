#include "check/check_command.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "check/counter_resolution.h"
#include "check/report.h"
#include "check/verdict.h"

namespace check {

namespace {

constexpr int kChangesPerTrial = 1000;
constexpr auto kResolutionBudget = std::chrono::milliseconds(50);

// Each trial the smallest step of back-to-back reads, in milliseconds.
std::vector<double> CounterSteps(tk::Backend& backend, int trials) {
  std::vector<double> ms;
  double ticksPerMs = static_cast<double>(backend.counterFrequency()) / 1000.0;
  if (ticksPerMs <= 0) return ms;
  for (int i = 0; i < trials; ++i) {
    auto end = std::chrono::steady_clock::now() + kResolutionBudget;
    auto step = SmallestStep([&] { return backend.counter(); }, kChangesPerTrial,
                             [&] { return std::chrono::steady_clock::now() >= end; });
    if (step) ms.push_back(static_cast<double>(*step) / ticksPerMs);
  }
  return ms;
}

}  // namespace

int Untestable(const std::string& why, const char* consequence) {
  std::fprintf(stderr, "ampelwache-check: %s; %s\n", why.c_str(), consequence);
  return kExitUntestable;
}

std::optional<int> AnswerCommandLine(const Options& options, const char* pixelsAt) {
  if (options.action == Options::Help) {
    std::printf("%s\n", kUsage);
    std::printf(
        "Measures, N trials each (default %d), on this display: an "
        "injected key to the program's\n"
        "stamp, the lamp-onset timer's lateness, a presented frame to "
        "its pixels %s,\n"
        "the counter's resolution, and the display: its refresh period and flip interval from its\n"
        "own reports, vertical blanks missed, and whether the onset stamp is the flip's time.\n"
        "Exit code 0: fit, 1: not fit, 2: cannot be tested.\n",
        kDefaultTrials, pixelsAt);
    return kExitFit;
  }
  if (options.action == Options::Bad) {
    std::fprintf(stderr, "ampelwache-check: %s\n%s\n", options.error.c_str(), kUsage);
    return kExitUntestable;
  }
  return std::nullopt;
}

int MeasureAndJudge(int trials, ScreenRun& run, tk::Backend& backend, const Station& station) {
  std::printf("Prüfung auf %s mit %d Versuchen je Pfad; bitte keine Taste drücken\n", station.display.c_str(), trials);
  std::fflush(stdout);

  switch (run.run(backend)) {
    case ScreenRun::End::Done:
      break;
    case ScreenRun::End::NoWindow:
      return Untestable(run.error());
    case ScreenRun::End::Unreadable:
      return Untestable(station.unreadable);
    case ScreenRun::End::NoKeys:
      return Untestable(station.noKeys);
    case ScreenRun::End::Interrupted:
      return Untestable("interrupted before every trial was done", "no verdict");
  }

  const ScreenFigures& f = run.figures();
  std::vector<PathResult> paths = {
      {"Taste -> Stempel", trials, f.keyMs, kKeyLimitMs, 3},
      {"Timer-Verspätung", trials, f.timerMs, kTimerLimitMs, 3},
      {"Bild -> Pixel", trials, f.pixelMs, kPixelLimitMs, 3},
      {"Zähler-Auflösung", trials, CounterSteps(backend, trials), kResolutionLimitMs, 6},
  };
  tk::ScreenInfo s = backend.screen();
  std::printf("Bildschirm %d x %d x %d, Darstellung %s, Priorität %s, Zähler %lld Hz\n", s.width, s.height,
              s.bitsPerPixel, station.presentPath().c_str(), station.priority().c_str(),
              static_cast<long long>(backend.counterFrequency()));
  std::printf("%s\n", HeaderRow().c_str());
  for (const PathResult& p : paths) std::printf("%s\n", Row(p).c_str());
  Verdict verdict = Judge(paths, backend.counterFrequency());
  if (station.displayReports && station.untied) {
    DisplayFigures display = MeasureDisplay(station.displayReports(f.firstDisplayFrame, f.lastDisplayFrame),
                                            f.displayFrames, station.untied());
    std::printf("%s\n", DisplayRow(display).c_str());
    if (std::string why = DisplayReason(display); !why.empty()) {
      verdict.reasons.push_back(why);
      verdict.fit = false;
    }
  }
  std::printf("%s\n", VerdictLine(verdict).c_str());
  return verdict.fit ? kExitFit : kExitUnfit;
}

}  // namespace check
