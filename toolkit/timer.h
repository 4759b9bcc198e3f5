// tk::Timer: ticks as messages of the application's queue, from the toolkit's
// own timer list against the backend clock (no threads).
//
// A non-zero interval (re)starts the timer; 0 stops it, and a tick that is due
// but not yet handled is dropped. Ticks come after pending input and paints,
// as on the original platform.
#pragma once

#include <cstdint>
#include <functional>

namespace tk {

class Application;

class Timer {
 public:
  explicit Timer(Application& app);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  void setInterval(uint32_t ms);
  // (Re)starts the timer as if it had been started when the counter read
  // start: its first tick is due ms after that moment, not after now.
  void setIntervalFrom(uint32_t ms, int64_t start);
  uint32_t Interval() const { return interval_; }
  bool running() const { return interval_ != 0; }

  // The tick handler; may be replaced at any time, also from inside a tick.
  std::function<void(Timer* sender)> OnTimer;

  // Used by the application.
  int64_t due() const { return due_; }
  uint64_t generation() const { return generation_; }
  void ticked();  // schedules the next tick one interval after now

 private:
  Application* app_;
  int id_ = 0;
  uint32_t interval_ = 0;
  int64_t due_ = 0;
  uint64_t generation_ = 0;  // changes at every (re)start and stop
};

}  // namespace tk
