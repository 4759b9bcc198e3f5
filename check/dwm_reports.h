// The display row's reports on Windows, from the frames the backend's DWM
// clock timed. A composed frame's time is a vertical blank on the
// performance counter, so the blanks between two frames are their distance
// in DWM's refresh periods. DWM's own refresh count is left aside: it counts
// at the blank it last reported, which need not be the one that showed the
// frame.
#pragma once

#include <cstdint>
#include <vector>

#include "check/display_figures.h"
#include "toolkit/frame_timing.h"

namespace check {

// frames: the backend's reports, oldest first; first .. last: the frames the
// row is about; refreshPeriod: DWM's qpcRefreshPeriod in counter ticks (0:
// none reported); frequency: the counter's ticks a second.
std::vector<DisplayReport> DwmDisplayReports(const std::vector<tk::FrameCompletion>& frames, uint64_t first,
                                             uint64_t last, int64_t refreshPeriod, int64_t frequency);

// The refresh period DWM reports, in ms; NaN where it reports none.
double DwmRefreshPeriodMs(int64_t refreshPeriod, int64_t frequency);

}  // namespace check
