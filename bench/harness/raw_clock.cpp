#include "bench/harness/raw_clock.h"

#include <time.h>

namespace bench {

int64_t MonotonicRawNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SleepNs(int64_t ns) {
  if (ns <= 0) return;
  timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  nanosleep(&t, nullptr);
}

tk::Result<void> CheckSameClock(tk::Backend& backend) {
  int64_t f = backend.counterFrequency();
  if (f != 1000000000)
    return tk::Error("the backend's counter runs at " + std::to_string(f) + " ticks a second, not 1e9");
  // Sandwich the backend's reading between two of ours a few times; one
  // clean sandwich is proof enough (a preemption can spoil any one of them).
  for (int i = 0; i < 20; ++i) {
    int64_t before = MonotonicRawNs();
    int64_t c = backend.counter();
    int64_t after = MonotonicRawNs();
    if (before <= c && c <= after) return {};
  }
  return tk::Error("the backend's counter is not CLOCK_MONOTONIC_RAW");
}

}  // namespace bench
