/*
 * Passes window opening, waiting and presenting on to the inner backend and takes measurements
 * around them. Both ways of presenting end in record(), which keeps the stamp, the phase count and
 * the number of the first whole-screen frame. Once that number is set, waits and presents ask for
 * the display's report until it comes.
 */
#include "bench/startup/recording_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "board/board_state.h"
#include "toolkit/bitmap.h"

namespace bench {

double ResidentMb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

tk::Result<void> RecordingBackend::openWindow(std::string_view title) {
  tk::Result<void> ok = inner_.openWindow(title);
  windowOpened_ = inner_.counter();
  windowResidentMb_ = ResidentMb();
  return ok;
}

void RecordingBackend::lookForFirstShown() {
  // Zero means "not yet" in both fields, so the inner backend is asked only between the first
  // whole-screen present and its report.
  if (firstFull_ == 0 || firstShown_ != 0) return;
  if (auto shown = inner_.frameShown(firstFull_)) firstShown_ = shown->counter;
}

std::optional<tk::FrameShown> RecordingBackend::frameShown(uint64_t frame) {
  lookForFirstShown();
  return inner_.frameShown(frame);
}

std::optional<tk::InputEvent> RecordingBackend::waitInput(int64_t deadline) {
  lookForFirstShown();
  // While the first frame is on its way, its report is looked for soon.
  if (firstFull_ != 0 && firstShown_ == 0) deadline = std::min(deadline, inner_.nextFrameReport());
  auto event = inner_.waitInput(deadline);
  lookForFirstShown();
  return event;
}

void RecordingBackend::present(const tk::Bitmap& frame, tk::Rect area) {
  lookForFirstShown();
  inner_.present(frame, area);
  record(area);
}

void RecordingBackend::presentTaken(tk::Rect area) {
  lookForFirstShown();
  inner_.presentTaken(area);
  record(area);
}

void RecordingBackend::record(tk::Rect area) {
  tk::ScreenInfo s = inner_.screen();
  const tk::Rect screen{0, 0, s.width, s.height};
  // Read straight after the present, so that lastFrame() still names this frame.
  if (firstFull_ == 0 && area == screen) firstFull_ = inner_.lastFrame();
  int64_t done = inner_.counter();
  int board = board_ ? board_->Phase : 0;
  // There are three counters, so a phase above 2 counts as 2.
  int phase = board <= 2 ? board : 2;
  presents_.push_back({done, area, phase});
  if (area == boardArea_) boardPresents_[phase].fetch_add(1);
  if (firstFullResidentMb_ == 0 && area == screen) firstFullResidentMb_ = ResidentMb();
}

}  // namespace bench
