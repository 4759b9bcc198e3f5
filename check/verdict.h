// Whether the machine is fit for the test: every measured path against its
// bound, and the counter's frequency. The bounds are the README's; change
// them there too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace check {

// The 99th percentile of each path may be at most this (milliseconds).
inline constexpr double kKeyLimitMs = 2.0;
inline constexpr double kTimerLimitMs = 2.0;
inline constexpr double kPixelLimitMs = 2.0;
inline constexpr double kResolutionLimitMs = 0.001;
// Below this many trials a path's p99 is no more than its largest sample or
// two, so the verdict is only a first look ("vorläufig").
inline constexpr int kLeastTrialsForVerdict = 100;
// A counter slower than this cannot resolve a microsecond at all.
inline constexpr int64_t kLeastCounterFrequency = 1000000;

// The paths' labels, as the rows print them.
inline constexpr const char* kKeyPath = "Taste -> Stempel";
inline constexpr const char* kTimerPath = "Timer-Verspätung";
inline constexpr const char* kPixelPath = "Bild -> Pixel";
inline constexpr const char* kCounterPath = "Zähler-Auflösung";

// One measured path: its samples and its bound.
struct PathResult {
  std::string label;       // as printed, UTF-8
  int trials = 0;          // trials asked for
  std::vector<double> ms;  // one figure a trial that gave one
  double limitP99Ms = 0;
  int decimals = 3;  // how its figures are printed
};

struct Verdict {
  bool fit = false;
  std::vector<std::string> reasons;      // why not, one a broken bound (UTF-8)
  std::vector<std::string> failedPaths{};  // the labels of the paths that broke their bound
  bool counterTooSlow = false;
  bool displayUntied = false;  // the display row found the onset untied to the flip
  int fewestTrials = kLeastTrialsForVerdict;  // of the paths judged
  bool provisional() const { return fewestTrials < kLeastTrialsForVerdict; }
};

Verdict Judge(const std::vector<PathResult>& paths, int64_t counterFrequency);

// "Ergebnis: geeignet (...)" or "Ergebnis: nicht geeignet (reasons)"; with
// too few trials "Ergebnis: vorläufig ..." and how many a verdict needs.
std::string VerdictLine(const Verdict& verdict);

// What the check found about how it ran, beside the figures.
struct RunFacts {
  bool realtime = false;  // the thread got a real-time priority
  bool flipTied = false;  // every frame's stamp was the display's (its flip or composition)
  // What to change where the onset is not tied to the display, on this
  // platform; "" for the X server's remedies.
  std::string untiedRemedy{};
};

// The closing line for a "nicht geeignet": what to change, named from the
// figures that failed: the priority, the load, the display or the counter.
// Empty for a fit machine.
std::string AdviceLine(const Verdict& verdict, const RunFacts& facts);

}  // namespace check
