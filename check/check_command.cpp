/*
 * Answers the command line of the check, then runs the measurements and turns them into printed
 * rows, a verdict and an exit code. AnswerCommandLine has to come first: a value from it is the
 * exit code to end with, and nullopt means go on to MeasureAndJudge. There the screen run collects
 * the key, timer and pixel times, the counter's own steps are added, and all four paths are judged
 * together. A station that can report on its display may still turn that verdict to unfit. The
 * rows and the verdict go to stdout, the reasons for not testing to stderr.
 */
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
  // Without a usable frequency the division below has no meaning; the empty list leaves the
  // counter's path without samples.
  if (ticksPerMs <= 0) return ms;
  for (int i = 0; i < trials; ++i) {
    // The deadline is set anew for each trial, so 20 trials allow 20 x 50 ms, one second in all.
    auto end = std::chrono::steady_clock::now() + kResolutionBudget;
    auto step = SmallestStep([&] { return backend.counter(); }, kChangesPerTrial,
                             [&] { return std::chrono::steady_clock::now() >= end; });
    // At 10 MHz a tick is 1/10000 ms, so a step of 1 gives 0.0001. A trial that finds no step adds
    // nothing: the list can be shorter than trials.
    if (step) ms.push_back(static_cast<double>(*step) / ticksPerMs);
  }
  return ms;
}

}  // namespace

int Untestable(const std::string& why, const char* consequence) {
  std::fprintf(stderr, "ampelwache-check: %s; %s\n", why.c_str(), consequence);
  return kExitUntestable;
}

std::optional<int> AnswerCommandLine(const tk::Result<Options>& options, const char* pixelsAt) {
  if (!options) {
    std::fprintf(stderr, "ampelwache-check: %s\n%s\n", options.error().what(), kUsage);
    // A wrong call shares its exit code with a screen that cannot be tested, as the help text
    // says.
    return kExitUntestable;
  }
  if (options->action == Options::Help) {
    std::printf("%s\n", kUsage);
    std::printf("Misst auf diesem Bildschirm je N Versuche (ohne Angabe %d): eine gesendete Taste bis zum\n"
                "Stempel des Programms, die Verspätung des Timers der Lampen, ein dargestelltes Bild bis zu\n"
                "seinen Pixeln %s, die Auflösung des Zählers und die Anzeige: ihre Bildwechselperiode und\n"
                "die Streuung der Bildwechsel nach ihren eigenen Meldungen, verpasste vertikale Austastlücken\n"
                "und ob der Stempel des Lampenbeginns die Zeit des Bildwechsels ist.\n"
                "Exit-Code 0: geeignet, 1: nicht geeignet, 2: hier nicht prüfbar oder falscher Aufruf.\n",
        kDefaultTrials, pixelsAt);
    return kExitFit;
  }
  return std::nullopt;
}

int MeasureAndJudge(int trials, ScreenRun& run, tk::Backend& backend, const Station& station) {
  std::printf("Prüfung auf %s mit %d Versuchen je Pfad; bitte keine Taste drücken\n", station.display.c_str(), trials);
  // Into a pipe or file stdout is buffered: the request to press no key must be out before the run
  // starts.
  std::fflush(stdout);

  tk::Result<ScreenRun::End> ended = run.run(backend);
  if (!ended) return Untestable(ended.error().what());
  // Only a run that ended as Done is judged; the other ends return before any row is printed.
  switch (ended.value()) {
    case ScreenRun::End::Done:
      break;
    case ScreenRun::End::Unreadable:
      return Untestable(station.unreadable);
    case ScreenRun::End::NoKeys:
      return Untestable(station.noKeys);
    case ScreenRun::End::Interrupted:
      return Untestable("abgebrochen, bevor alle Versuche gemacht waren", "kein Ergebnis");
  }

  const ScreenFigures& f = run.figures();
  std::vector<PathResult> paths = {
      {kKeyPath, trials, f.keyMs, kKeyLimitMs, 3},
      {kTimerPath, trials, f.timerMs, kTimerLimitMs, 3},
      {kPixelPath, trials, f.pixelMs, kPixelLimitMs, 3},
      {kCounterPath, trials, CounterSteps(backend, trials), kResolutionLimitMs, 6},
  };
  tk::ScreenInfo s = backend.screen();
  std::printf("Bildschirm %d x %d x %d, Darstellung %s, Priorität %s, Zähler %lld Hz\n", s.width, s.height,
              s.bitsPerPixel, station.presentPath().c_str(), station.priority().c_str(),
              static_cast<long long>(backend.counterFrequency()));
  std::printf("%s\n", HeaderRow().c_str());
  for (const PathResult& p : paths) std::printf("%s\n", Row(p).c_str());
  Verdict verdict = Judge(paths, backend.counterFrequency());
  // Without a display row, tied by the stamps alone.
  bool tied = f.stamped.total() > 0 && f.stamped.tied() == f.stamped.total();
  // Both callbacks are needed for a display row; with either one unset, tied keeps the stamps'
  // answer, which is false when there are no stamps.
  if (station.displayReports && station.untied) {
    DisplayFigures display = MeasureDisplay(station.displayReports(f.firstDisplayFrame, f.lastDisplayFrame),
                                            f.displayFrames, station.untied(), f.stamped);
    if (station.reportedPeriodMs) UseReportedPeriod(display, station.reportedPeriodMs());
    std::printf("%s\n", DisplayRow(display).c_str());
    tied = display.untied.empty();
    if (std::string why = DisplayReason(display); !why.empty()) {
      // Added after Judge, so a display reason overrules paths that were all within their limits;
      // it must be in place before the verdict line and the exit code are made.
      verdict.reasons.push_back(why);
      verdict.fit = false;
      verdict.displayUntied = true;
    }
  }
  std::printf("%s\n", VerdictLine(verdict).c_str());
  const RunFacts facts{station.realtime && station.realtime(), tied, station.untiedRemedy};
  const std::string advice = AdviceLine(verdict, facts);
  if (!advice.empty()) std::printf("%s\n", advice.c_str());
  return verdict.fit ? kExitFit : kExitUnfit;
}

}  // namespace check
