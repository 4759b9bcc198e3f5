#include "check/display_figures.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace check {

namespace {

std::string Fixed(double v) {
  if (std::isnan(v)) return "-";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace

DisplayFigures MeasureDisplay(const std::vector<DisplayReport>& reports, int frames, const std::string& untied) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  DisplayFigures d;
  d.frames = frames;
  d.untied = untied;
  d.periodMs = kNaN;
  d.intervalSdMs = kNaN;
  const DisplayReport* first = nullptr;
  const DisplayReport* last = nullptr;      // with a count of blanks
  const DisplayReport* previous = nullptr;  // the frame just before, where its blank is known
  std::vector<double> perBlank;  // each flip interval divided by the blanks it spans
  bool allFlips = true;
  for (const DisplayReport& r : reports) {
    ++d.reported;
    if (r.skipped) {
      ++d.missed;
      continue;
    }
    if (!r.flip) allFlips = false;
    if (r.msc == 0) {
      // A frame of unknown blank between two: the blanks from the one before
      // it to the one after it are not all a single frame's wait.
      previous = nullptr;
      continue;
    }
    if (previous && r.msc > previous->msc) {
      uint64_t blanks = r.msc - previous->msc;
      // Asked for once the one before was shown, a frame is due at the next
      // blank: each further one it waited is a blank missed.
      d.missed += static_cast<int>(blanks - 1);
      perBlank.push_back(static_cast<double>(r.at - previous->at) / 1e6 / static_cast<double>(blanks));
    }
    if (!first) first = &r;
    previous = last = &r;
  }
  if (first && last && last->msc > first->msc)
    d.periodMs = static_cast<double>(last->at - first->at) / 1e6 / static_cast<double>(last->msc - first->msc);
  if (perBlank.size() >= 2) {
    double mean = 0;
    for (double v : perBlank) mean += v;
    mean /= static_cast<double>(perBlank.size());
    double squares = 0;
    for (double v : perBlank) squares += (v - mean) * (v - mean);
    d.intervalSdMs = std::sqrt(squares / static_cast<double>(perBlank.size() - 1));
  }
  if (d.untied.empty()) {
    if (d.reported == 0)
      d.untied = "die Anzeige meldet keinen Bildwechsel";
    else if (!allFlips)
      d.untied = "die Anzeige meldet nicht die Zeit des Bildwechsels";
  }
  return d;
}

void UseReportedPeriod(DisplayFigures& d, double periodMs) {
  if (!std::isnan(d.periodMs) || std::isnan(periodMs)) return;
  d.periodMs = periodMs;
  d.periodReported = true;
}

std::string DisplayRow(const DisplayFigures& d) {
  std::string row = "Bildwechsel         Periode " + Fixed(d.periodMs) + " ms" + (d.periodReported ? " (gemeldet)" : "") +
                    ", SD " + Fixed(d.intervalSdMs) + " ms, verpasst " + std::to_string(d.missed) + " von " + std::to_string(d.frames) +
                    ", an den Bildwechsel gebunden: ";
  return row + (d.untied.empty() ? "ja" : "nein, " + d.untied);
}

std::string DisplayReason(const DisplayFigures& d) {
  if (d.untied.empty()) return {};
  return "Lampenbeginn nicht an den Bildwechsel gebunden: " + d.untied;
}

}  // namespace check
