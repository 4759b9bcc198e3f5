// The measuring run on the user's screen, on the program's own toolkit loop:
//
//   1. the check's form shows; its patch must be readable back from the
//      screen, or the screen cannot be tested;
//   2. keys: a driver thread of normal priority (on Windows, normal within
//      the process's class) presses a Ctrl key through the system's input
//      (XTest, SendInput; the loop blocked in its wait, as while a player
//      holds the pedals), the hook opens the timed window as the lamp onset
//      does, and the release is timed from its injection to the stamp in the
//      hook;
//   3. onsets: one-shot timers of random intervals, each tick handled like
//      the lamp onset: its lateness against the due time, then the patch
//      flipped, painted and presented, and timed from where the program
//      takes its onset stamp until the screen gives the new pixel back;
//   4. the display: frames back to back, for the display's own reports of
//      their vertical blanks.
//
// Every wait is bounded; a trial that gives no figure leaves its sample out.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "check/display_figures.h"
#include "check/probes.h"
#include "toolkit/backend.h"
#include "toolkit/result/result.h"

namespace check {

struct ScreenFigures {
  std::vector<double> keyMs;    // injected release to the stamp in the hook
  std::vector<double> timerMs;  // tick handled after its due time
  std::vector<double> pixelMs;  // changed frame presented to its pixel read back
  // The frames presented back to back for the display row (the backend's
  // numbers; none where it does not number them).
  int displayFrames = 0;
  uint64_t firstDisplayFrame = 0, lastDisplayFrame = 0;
  // How each frame the run waited for was stamped (the onsets and the
  // display's frames), so the verdict goes by what the frames did.
  StampKinds stamped;
};

class ScreenRun {
 public:
  // NoKeys: not one key reached the window (another window has the
  // keyboard focus); keys lost later count against the machine.
  enum class End { Done, Unreadable, NoKeys, Interrupted };

  // Starts the key driver's thread at once, so it keeps the normal priority
  // when the caller raises its own (as the system's input keeps its own).
  ScreenRun(int trials, KeySender& keys, ScreenReader& screen);
  ~ScreenRun();
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;

  // Runs the check's window on the backend until every trial is done; fails
  // with the backend's reason where the window could not be opened.
  tk::Result<End> run(tk::Backend& backend);
  const ScreenFigures& figures() const { return figures_; }

 private:
  enum Go { Waiting, Started, Abort };
  void drive();  // the driver thread
  bool awaitSeen(int count);

  int trials_;
  KeySender& keys_;       // the driver thread's
  ScreenReader& screen_;  // the main thread's
  ScreenFigures figures_;

  // Shared with the driver thread.
  std::atomic<int> go_{Waiting};
  std::atomic<tk::Backend*> backend_{nullptr};
  std::atomic<int> seen_{0};  // Ctrl messages the hook has stamped
  std::atomic<int> completed_{0};  // releases with both stamps
  std::atomic<bool> driverDone_{false};
  std::vector<int64_t> sent_, handled_;
  std::thread driver_;
};

}  // namespace check
