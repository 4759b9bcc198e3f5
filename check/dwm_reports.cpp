/*
 * Turns frames timed on the performance counter into display reports, numbering composed frames'
 * blanks by their distance from the first one in refresh periods, so that MeasureDisplay can
 * derive period and missed blanks.
 */
#include "check/dwm_reports.h"

#include <limits>

namespace check {

namespace {

// Ticks to nanoseconds without overflowing for a counter that has run for years.
int64_t Nanoseconds(int64_t ticks, int64_t frequency) {
  // Whole seconds and the remainder are converted apart: at 10 MHz, ticks times a billion would
  // overflow after about 15 minutes.
  return ticks / frequency * 1'000'000'000 + ticks % frequency * 1'000'000'000 / frequency;
}

}  // namespace

std::vector<DisplayReport> DwmDisplayReports(const std::vector<tk::FrameCompletion>& frames, uint64_t first,
                                             uint64_t last, int64_t refreshPeriod, int64_t frequency) {
  std::vector<DisplayReport> reports;
  if (frequency <= 0) return reports;
  bool haveBase = false;
  int64_t base = 0;  // the first composed frame's blank, counted as blank 1
  for (const tk::FrameCompletion& c : frames) {
    if (c.frame < first || c.frame > last) continue;
    if (c.skipped) {
      reports.push_back({0, 0, true, tk::FrameTiming::Unsynced});
      continue;
    }
    const bool composed = c.when.timing == tk::FrameTiming::Composed;
    DisplayReport r{0, Nanoseconds(c.when.counter, frequency), false, c.when.timing};
    if (composed && refreshPeriod > 0) {
      if (!haveBase) {
        haveBase = true;
        base = c.when.counter;
      }
      // Half a period is added to round to the nearest blank: with 166667 ticks a period, 332834
      // ticks count as 2 blanks, not 1, giving msc 3. A time before the base keeps msc 0, blank
      // unknown.
      if (int64_t since = c.when.counter - base; since >= 0)
        r.msc = 1 + static_cast<uint64_t>((since + refreshPeriod / 2) / refreshPeriod);
    }
    reports.push_back(r);
  }
  return reports;
}

double DwmRefreshPeriodMs(int64_t refreshPeriod, int64_t frequency) {
  if (refreshPeriod <= 0 || frequency <= 0) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(refreshPeriod) * 1000.0 / static_cast<double>(frequency);
}

}  // namespace check
