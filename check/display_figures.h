// The display row of the check: from the display's reports of frames
// presented back to back (each asked for once the one before it was shown),
// the refresh period, how evenly the flips came, the vertical blanks missed,
// and whether the onset stamp is tied to the flip at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace check {

// One report, as the display gave it.
struct DisplayReport {
  uint64_t msc = 0;  // the display's count of vertical blanks (0: none given)
  int64_t at = 0;    // its time, in nanoseconds of the counter
  bool skipped = false;
  bool flip = false;  // stamped at the flip (not a copy, not unsynced)
};

struct DisplayFigures {
  int frames = 0;           // frames presented
  int reported = 0;         // of them with a report
  double periodMs = 0;      // NaN without two reports a vertical blank apart
  bool periodReported = false;  // periodMs is the one the system reports, not measured
  double intervalSdMs = 0;  // of the flip interval, per vertical blank; NaN without three
  int missed = 0;           // vertical blanks a frame came later than the next one, and skipped frames
  std::string untied;       // why the onset is not the flip's time; "" where it is
};

// untied: what the presenter says ("" where its times are the flip's).
DisplayFigures MeasureDisplay(const std::vector<DisplayReport>& reports, int frames, const std::string& untied);

// Where the reports gave no period, the one the system reports (NaN: none).
void UseReportedPeriod(DisplayFigures& d, double periodMs);

// "Bildwechsel  Periode 16.667 ms, SD 0.004 ms, verpasst 0 von 60, an den Bildwechsel gebunden: ja"
std::string DisplayRow(const DisplayFigures& d);

// The verdict's reason where the onset cannot be tied to the display ("" where it can).
std::string DisplayReason(const DisplayFigures& d);

}  // namespace check
