#include "bench/startup/recording_backend.h"

#include "board/board_state.h"

namespace bench {

bool RecordingBackend::openWindow(std::string_view title, std::string& error) {
  bool ok = inner_.openWindow(title, error);
  windowOpened_ = inner_.counter();
  return ok;
}

void RecordingBackend::present(const tk::Bitmap& frame, tk::Rect area) {
  inner_.present(frame, area);
  int64_t done = inner_.counter();
  int board = board_ ? board_->Phase : 0;
  int phase = board <= 2 ? board : 2;
  presents_.push_back({done, area, phase});
  if (area == boardArea_) boardPresents_[phase].fetch_add(1);
}

}  // namespace bench
