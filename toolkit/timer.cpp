#include "toolkit/timer.h"

#include "toolkit/application.h"

namespace tk {

Timer::Timer(Application& app) : app_(&app) { id_ = app.registerTimer(this); }

Timer::~Timer() { app_->unregisterTimer(id_); }

void Timer::setInterval(uint32_t ms) {
  interval_ = ms;
  ++generation_;  // a tick already taken for the old setting is dropped
  if (ms != 0) due_ = app_->now() + app_->msToTicks(ms);
}

void Timer::setIntervalFrom(uint32_t ms, int64_t start) {
  setInterval(ms);
  if (ms != 0) due_ = start + app_->msToTicks(ms);
}

void Timer::ticked() { due_ = app_->now() + app_->msToTicks(interval_); }

}  // namespace tk
