// DwmClock: the display time of GDI frames under the Desktop Window Manager.
//
// From Windows 8 on DWM composes every window: a frame drawn with GDI shows
// at the vertical blank after the composition that took it in. A worker
// thread calls DwmFlush (it returns once the next composition is done) and
// then DwmGetCompositionTimingInfo for that composition's time, the vertical
// blank and the refresh period, all on the performance counter; the frame's
// time is the first blank at or after the composition. The main thread only
// asks whether the answer has come, so key messages keep their own stamps
// while the frame is on its way.
//
// dwmapi.dll is loaded from the system folder at run time, so the program
// still starts where it is missing. Where it reports nothing usable (Wine
// gives zeros for the times) the clock is off and the frames keep the stamp
// taken after GDI has flushed them (unsynced); probe() says what the calls
// returned.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/frame_timing.h"
#include "toolkit/platform/windows_api.h"

namespace tk {

class DwmClock {
 public:
  DwmClock();
  ~DwmClock();
  DwmClock(const DwmClock&) = delete;
  DwmClock& operator=(const DwmClock&) = delete;

  // Whether DWM gives frame times here; why not, and the first reading of
  // every call, for the machine check and the README.
  bool on() const { return on_; }
  const std::string& probe() const { return probe_; }
  // Why the frames' times are not DWM's, in the machine check's words ("" where they are).
  const std::string& untied() const { return untied_; }
  // The refresh period DWM reported when the clock started, in counter ticks (0: none).
  int64_t refreshPeriod() const { return refreshPeriod_; }
  // The latest reports of the frames timed, oldest first (none while off).
  std::vector<FrameCompletion> reports();

  // Frame number frame was handed to GDI at counter value handedOver.
  void handedOver(uint64_t frame, int64_t handedOver);
  // The time of frame, or a later one, once the worker has it.
  std::optional<FrameShown> shownAt(uint64_t frame);
  bool pending();

 private:
  using Flush = HRESULT(WINAPI*)();
  using TimingInfo = HRESULT(WINAPI*)(HWND, void*);
  using CompositionEnabled = HRESULT(WINAPI*)(BOOL*);

  void work();
  static int64_t Now();

  HMODULE dwm_ = nullptr;
  Flush flush_ = nullptr;
  TimingInfo timing_ = nullptr;
  bool on_ = false;
  std::string probe_;
  std::string untied_;
  int64_t refreshPeriod_ = 0;

  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  uint64_t wanted_ = 0;   // the newest frame handed over
  int64_t wantedAt_ = 0;  // when
  FrameLedger ledger_;    // the frames and their times
  std::thread worker_;
};

}  // namespace tk
