// The onset harness's view into the running program, on the main thread:
// it wraps the application's message hook and, once the board has handed
// Timer1 over, Timer1's tick handler. Each wrapper calls the board's own
// handler and only reads what it left behind; the program's paths stay as
// they are. What the driver thread needs is published through atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/board_form.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"

namespace bench {

struct ProgramState {
  std::atomic<int> phase{0};
  std::atomic<bool> entryOpen{false};
  std::atomic<bool> boardReady{false};  // handed over, and Timer1 wrapped
  std::atomic<bool> trialArmed{true};
  std::atomic<int> lampPattern{0};
  std::atomic<uint64_t> ctrlHandled{0};  // Ctrl key messages the hook has seen
  std::atomic<uint64_t> armed{0};        // trials whose Timer1 was started
  std::atomic<uint64_t> onsets{0};       // lamp onsets handled
  std::atomic<int64_t> onsetStamp{0};
  std::atomic<int64_t> leftReleaseStamp{0};
  std::atomic<int64_t> rightReleaseStamp{0};
};

class OnsetProbe {
 public:
  OnsetProbe(tk::Application& app, TForm1& board);
  OnsetProbe(const OnsetProbe&) = delete;
  OnsetProbe& operator=(const OnsetProbe&) = delete;

  ProgramState& state() { return state_; }
  // Counter ticks, one per lamp onset: Timer1's due time to its handling,
  // and to OnsetStamp. Read them after the loop has ended.
  const std::vector<int64_t>& timerLate() const { return timerLate_; }
  const std::vector<int64_t>& onset() const { return onset_; }
  // The lamp frame's request to the display's time of its completion (the
  // onset stamp), and that time to the moment the program had the report.
  const std::vector<int64_t>& completion() const { return completion_; }
  const std::vector<int64_t>& notice() const { return notice_; }
  // Onsets stamped at a flip.
  size_t flips() const { return flips_; }
  // The board's average after the last key message (the board is gone
  // once the loop has ended).
  uint32_t lastAverage() const { return lastAverage_; }

 private:
  void afterMessage(const tk::Msg& msg);
  void watch();  // until the hand-over: publishes the phase and flags
  void publishFlags();
  void wrapLampOnset();

  tk::Application& app_;
  TForm1& board_;
  ProgramState state_;
  std::unique_ptr<tk::Timer> watch_;
  bool wrapped_ = false;
  uint64_t armedGeneration_ = 0;
  int64_t armedDue_ = 0;
  std::vector<int64_t> timerLate_;
  std::vector<int64_t> onset_;
  std::vector<int64_t> completion_;
  std::vector<int64_t> notice_;
  size_t flips_ = 0;
  uint32_t lastAverage_ = 999;
};

}  // namespace bench
