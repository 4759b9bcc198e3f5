// Mapping the display's clock onto the program's counter.
//
// X Present stamps a frame with its UST: CLOCK_MONOTONIC in microseconds.
// SDL's counter counts nanoseconds (SDL 2 reads CLOCK_MONOTONIC_RAW where
// the system has it, a test checks that). The two run apart (the system's
// time adjustment slews only CLOCK_MONOTONIC), so they are not assumed
// equal: the counter itself and the monotonic clock are read close
// together, a few times, and the pair read in the shortest time gives the
// offset.
#pragma once

#include <cstdint>
#include <span>

namespace tk {

// One look at both clocks: the counter before and after a read of the
// monotonic clock, all in nanoseconds.
struct ClockPair {
  int64_t counterBefore = 0;
  int64_t monotonic = 0;
  int64_t counterAfter = 0;
};

// monotonic - counter, from the tightest of pairs (the first of equally tight
// ones): the monotonic read is taken to lie midway between its two counter
// reads. 0 for no pairs.
int64_t MonotonicMinusCounter(std::span<const ClockPair> pairs);

// A time of the monotonic clock in microseconds (a UST) on the counter.
inline int64_t UstToCounter(uint64_t ustUs, int64_t monotonicMinusCounter) {
  return static_cast<int64_t>(ustUs) * 1000 - monotonicMinusCounter;
}

// Reads SDL's counter and the monotonic clock in pairs and maps them (a
// handful of reads, a few microseconds). The counter must count nanoseconds
// (SDL_GetPerformanceFrequency() of 10^9).
int64_t MeasureMonotonicMinusCounter();

}  // namespace tk
