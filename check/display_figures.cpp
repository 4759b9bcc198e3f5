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

void StampKinds::add(tk::FrameTiming timing) {
  switch (timing) {
    case tk::FrameTiming::Flip:
      ++flip;
      break;
    case tk::FrameTiming::Copy:
      ++copy;
      break;
    case tk::FrameTiming::Composed:
      ++composed;
      break;
    case tk::FrameTiming::Unsynced:
      ++unsynced;
      break;
  }
}

DisplayFigures MeasureDisplay(const std::vector<DisplayReport>& reports, int frames, const std::string& untied,
                              const StampKinds& stamped) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  DisplayFigures d;
  d.frames = frames;
  d.periodMs = kNaN;
  d.intervalSdMs = kNaN;
  const DisplayReport* first = nullptr;
  const DisplayReport* last = nullptr;      // with a count of blanks
  const DisplayReport* previous = nullptr;  // the frame just before, where its blank is known
  std::vector<double> perBlank;             // each flip interval divided by the blanks it spans
  StampKinds kinds = stamped;               // and the reports'
  for (const DisplayReport& r : reports) {
    ++d.reported;
    if (r.skipped) {
      ++d.missed;
      continue;
    }
    kinds.add(r.timing);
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
  // Tied where the presenter expects it and every frame's kind bears it out,
  // so a path that fell back mid-run is judged by what it did.
  if (untied.empty() && kinds.total() > 0 && kinds.tied() == kinds.total()) return d;
  if (!untied.empty())
    d.untied = untied;
  else if (kinds.total() == 0)
    d.untied = "die Anzeige meldet keinen Bildwechsel";
  else if (stamped.tied() > 0 && stamped.tied() < stamped.total())
    d.untied = "die Anzeige meldete nur für " + std::to_string(stamped.tied()) + " von " +
               std::to_string(stamped.total()) + " Bildern die Zeit des Bildwechsels";
  else
    d.untied = "die Anzeige meldet nicht die Zeit des Bildwechsels";
  return d;
}

void UseReportedPeriod(DisplayFigures& d, double periodMs) {
  if (!std::isnan(d.periodMs) || std::isnan(periodMs)) return;
  d.periodMs = periodMs;
  d.periodReported = true;
}

std::string DisplayRow(const DisplayFigures& d) {
  std::string row = "Bildwechsel         Periode " + Fixed(d.periodMs) + " ms" +
                    (d.periodReported ? " (gemeldet)" : "") + ", SD " + Fixed(d.intervalSdMs) + " ms, verpasst " +
                    std::to_string(d.missed) + " von " + std::to_string(d.frames) + ", an den Bildwechsel gebunden: ";
  return row + (d.untied.empty() ? "ja" : "nein, " + d.untied);
}

std::string DisplayReason(const DisplayFigures& d) {
  if (d.untied.empty()) return {};
  return "Lampenbeginn nicht an den Bildwechsel gebunden: " + d.untied;
}

}  // namespace check
