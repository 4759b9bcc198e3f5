/*
 * Finds the offset between the monotonic clock and SDL's counter: five bracketed readings are
 * taken, and the one with the narrowest bracket is used.
 */
#include "toolkit/sdl/clock_map.h"

#include <SDL.h>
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

int64_t MonotonicMinusCounter(std::span<const ClockPair> pairs) {
  const ClockPair* best = nullptr;
  for (const ClockPair& p : pairs)
    if (!best || p.counterAfter - p.counterBefore < best->counterAfter - best->counterBefore) best = &p;
  if (!best) return 0;
  // Halved separately so that no sum of two large counter values is formed.
  int64_t middle = best->counterBefore + (best->counterAfter - best->counterBefore) / 2;
  // Pairs (100, 5000, 140) and (200, 5110, 220) are 40 and 20 wide: the second wins, its middle is
  // 210 and the result is 4900.
  return best->monotonic - middle;
}

int64_t MeasureMonotonicMinusCounter() {
  std::array<ClockPair, 5> pairs{};
  for (ClockPair& p : pairs) {
    p.counterBefore = static_cast<int64_t>(SDL_GetPerformanceCounter());
    p.monotonic = ReadNs(CLOCK_MONOTONIC);
    p.counterAfter = static_cast<int64_t>(SDL_GetPerformanceCounter());
  }
  return MonotonicMinusCounter(pairs);
}

}  // namespace tk
