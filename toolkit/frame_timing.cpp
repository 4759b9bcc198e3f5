/*
 * Turns display reports into the times at which frames reached the screen. A frame gets its number
 * from request(), and shown() or skipped() later files the report under it; a number not handed
 * out yet is dropped. Shown frames alone get an entry in the sorted queue that shownAt() searches,
 * so a skipped frame takes its answer from a later shown one.
 */
#include "toolkit/frame_timing.h"

#include <algorithm>

namespace tk {

std::string_view FrameTimingName(FrameTiming timing) {
  switch (timing) {
    case FrameTiming::Flip:
      return "flip";
    case FrameTiming::Copy:
      return "copy";
    case FrameTiming::Composed:
      return "composed";
    case FrameTiming::Unsynced:
      break;
  }
  return "unsynced";
}

std::optional<int64_t> DisplayedAfterComposition(const CompositionReport& r, int64_t handedOver, int64_t now) {
  if (r.period <= 0 || r.vblank <= 0 || r.composed <= 0) return std::nullopt;
  if (r.composed < handedOver || r.composed > now) return std::nullopt;
  // The blank may be reported before or after the composition.
  int64_t blanks =
      r.composed > r.vblank ? (r.composed - r.vblank + r.period - 1) / r.period : -((r.vblank - r.composed) / r.period);
  // The count of blanks rounds up on either side: with a blank at 100 and a period of 16, a
  // composition at 110 gives 1 and so 116, one at 70 gives -1 and so 84.
  int64_t shown = r.vblank + blanks * r.period;
  if (shown > now + 2 * r.period) return std::nullopt;
  return shown;
}

void FrameLedger::log(const FrameCompletion& c) {
  log_.push_back(c);
  while (log_.size() > kLogged) log_.pop_front();
}

void FrameLedger::shown(uint64_t frame, FrameShown when, uint64_t msc) {
  if (frame == 0 || frame > lastRequested_) return;
  log(FrameCompletion{frame, msc, when, false});
  ++shownCount_;
  lastReported_ = std::max(lastReported_, frame);
  // Reports come in frame order; one out of order is kept in its place.
  auto at = std::find_if(shown_.begin(), shown_.end(), [frame](const Entry& e) { return e.frame >= frame; });
  // A second report of a frame keeps the first time, though the log and the count have taken it.
  if (at != shown_.end() && at->frame == frame) return;
  shown_.insert(at, Entry{frame, when});
  while (shown_.size() > kKept) shown_.pop_front();
}

void FrameLedger::skipped(uint64_t frame, uint64_t msc) {
  if (frame == 0 || frame > lastRequested_) return;
  log(FrameCompletion{frame, msc, FrameShown{}, true});
  ++skippedCount_;
  lastReported_ = std::max(lastReported_, frame);
}

std::optional<FrameShown> FrameLedger::shownAt(uint64_t frame) const {
  for (const Entry& e : shown_)
    if (e.frame >= frame) return e.when;
  return std::nullopt;
}

}  // namespace tk
