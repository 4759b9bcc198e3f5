#include "toolkit/sdl/clock_map.h"

#include <time.h>

#include <array>

namespace tk {

namespace {
int64_t ReadNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

int64_t MonotonicMinusRaw(std::span<const ClockPair> pairs) {
  const ClockPair* best = nullptr;
  for (const ClockPair& p : pairs)
    if (!best || p.rawAfter - p.rawBefore < best->rawAfter - best->rawBefore) best = &p;
  if (!best) return 0;
  // Halved separately so that no sum of two large counter values is formed.
  int64_t middle = best->rawBefore + (best->rawAfter - best->rawBefore) / 2;
  return best->monotonic - middle;
}

int64_t MeasureMonotonicMinusRaw() {
  std::array<ClockPair, 5> pairs{};
  for (ClockPair& p : pairs) {
    p.rawBefore = ReadNs(CLOCK_MONOTONIC_RAW);
    p.monotonic = ReadNs(CLOCK_MONOTONIC);
    p.rawAfter = ReadNs(CLOCK_MONOTONIC_RAW);
  }
  return MonotonicMinusRaw(pairs);
}

}  // namespace tk
