// When a frame reached the screen, and how the display told it.
//
// FrameLedger keeps the display's reports of the frames handed to it, in the
// order they were handed over: a frame is on the screen once its own report
// or that of a later frame says so (a later frame holds everything the
// earlier one showed, so a frame the display skipped for a newer one reaches
// the screen with that one).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace tk {

// How the time of a frame was obtained.
enum class FrameTiming {
  Unsynced,  // no report from the display: the time the picture was handed over
  Flip,      // the display's time of the vertical blank that showed it
  Copy,      // the time it was copied into a window a compositor shows later
  Composed,  // the compositor's (Windows DWM's) time of the composition
};

// The record's name for each: "unsynced", "flip", "copy", "composed".
std::string_view FrameTimingName(FrameTiming timing);

struct FrameShown {
  int64_t counter = 0;  // when, on the program's counter
  FrameTiming timing = FrameTiming::Unsynced;
};

// One report of the display, as it came.
struct FrameCompletion {
  uint64_t frame = 0;
  uint64_t msc = 0;  // the display's count of vertical blanks at it (0: none given)
  FrameShown when;   // for a skipped frame, nothing
  bool skipped = false;
};

// A compositor's report of the composition that took a frame in, on the
// counter: the time of a vertical blank, the refresh period, when it
// composed. The frame is on the screen at the first vertical blank at or
// after the composition. Nothing where the report cannot be that frame's:
// a period or a blank of zero, a composition before the frame was handed
// over, or one further than two periods after now.
struct CompositionReport {
  int64_t vblank = 0;
  int64_t period = 0;
  int64_t composed = 0;
};
std::optional<int64_t> DisplayedAfterComposition(const CompositionReport& report, int64_t handedOver, int64_t now);

class FrameLedger {
 public:
  // Numbers the next frame handed to the display (from 1 on).
  uint64_t request() { return ++lastRequested_; }
  uint64_t lastRequested() const { return lastRequested_; }

  // The display's report on frame: shown (when, how) or skipped for a newer
  // one. Reports of frames never requested are ignored.
  void shown(uint64_t frame, FrameShown when, uint64_t msc = 0);
  void skipped(uint64_t frame, uint64_t msc = 0);

  // When frame reached the screen, by its own report or a later frame's;
  // nothing while neither has been reported.
  std::optional<FrameShown> shownAt(uint64_t frame) const;
  // Whether frames were handed over that the display has not reported yet.
  bool pending() const { return lastReported_ < lastRequested_; }

  uint64_t shownCount() const { return shownCount_; }
  uint64_t skippedCount() const { return skippedCount_; }
  // The latest reports, oldest first (the last kLogged of them).
  const std::deque<FrameCompletion>& completions() const { return log_; }
  static constexpr size_t kLogged = 1024;

 private:
  struct Entry {
    uint64_t frame;
    FrameShown when;
  };
  static constexpr size_t kKept = 256;  // far more than can be on their way at once
  uint64_t lastRequested_ = 0;
  uint64_t lastReported_ = 0;
  std::deque<Entry> shown_;  // in frame order
  std::deque<FrameCompletion> log_;
  void log(const FrameCompletion& c);
  uint64_t shownCount_ = 0;
  uint64_t skippedCount_ = 0;
};

}  // namespace tk
