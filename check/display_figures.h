// The display row of the check: from the display's reports of frames
// presented back to back (each asked for once the one before it was shown),
// the refresh period, how evenly the flips came, the vertical blanks missed,
// and whether the onset stamp is tied to the flip at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/frame_timing.h"

namespace check {

// One report, as the display gave it.
struct DisplayReport {
  uint64_t msc = 0;  // the display's count of vertical blanks (0: none given)
  int64_t at = 0;    // its time, in nanoseconds of the counter
  bool skipped = false;
  tk::FrameTiming timing = tk::FrameTiming::Unsynced;  // how its time was obtained
};

// How the frames the run waited for were stamped, one count a kind.
struct StampKinds {
  int flip = 0, copy = 0, composed = 0, unsynced = 0;
  void add(tk::FrameTiming timing);
  int total() const { return flip + copy + composed + unsynced; }
  // Those whose time is the display's: the flip, or the composition
  // (Windows' DWM) that put the frame on the screen at a vertical blank.
  int tied() const { return flip + composed; }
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

// Tied is judged by what the frames did: the kinds of the reports and of
// the stamps the run took (stamped), not by the present path's name; and
// the presenter must not doubt it. untied: what the presenter says of its
// times ("" where it expects them tied), the reason it gives.
DisplayFigures MeasureDisplay(const std::vector<DisplayReport>& reports, int frames, const std::string& untied,
                              const StampKinds& stamped);

// Where the reports gave no period, the one the system reports (NaN: none).
void UseReportedPeriod(DisplayFigures& d, double periodMs);

// "Bildwechsel  Periode 16.667 ms, SD 0.004 ms, verpasst 0 von 60, an den Bildwechsel gebunden: ja"
std::string DisplayRow(const DisplayFigures& d);

// The verdict's reason where the onset cannot be tied to the display ("" where it can).
std::string DisplayReason(const DisplayFigures& d);

}  // namespace check
