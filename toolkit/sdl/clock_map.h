// Mapping the display's clock onto the program's counter.
//
// X Present stamps a frame with its UST: CLOCK_MONOTONIC in microseconds.
// SDL's counter reads CLOCK_MONOTONIC_RAW in nanoseconds. The two run apart
// (the system's time adjustment slews only the first), so they are not
// assumed equal: both are read close together, a few times, and the pair
// read in the shortest time gives the offset.
#pragma once

#include <cstdint>
#include <span>

namespace tk {

// One look at both clocks: the counter before and after a read of the
// monotonic clock, all in nanoseconds.
struct ClockPair {
  int64_t rawBefore = 0;
  int64_t monotonic = 0;
  int64_t rawAfter = 0;
};

// monotonic - raw, from the tightest of pairs (the first of equally tight
// ones): the monotonic read is taken to lie midway between its two counter
// reads. 0 for no pairs.
int64_t MonotonicMinusRaw(std::span<const ClockPair> pairs);

// A time of the monotonic clock in microseconds (a UST) on the counter.
inline int64_t UstToCounter(uint64_t ustUs, int64_t monotonicMinusRaw) {
  return static_cast<int64_t>(ustUs) * 1000 - monotonicMinusRaw;
}

// Reads the pairs of the running system and maps them (a handful of reads,
// a few microseconds).
int64_t MeasureMonotonicMinusRaw();

}  // namespace tk
