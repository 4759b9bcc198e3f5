// The counter's resolution: the smallest non-zero difference of successive
// reads. On a fine counter that is the cost of a read; on a coarse one it is
// the counter's step.
#pragma once

#include <cstdint>
#include <optional>

namespace check {

// Reads the counter back to back until it has changed `changes` times and
// returns the smallest step seen, in ticks; nothing when it never changed
// before outOfTime() said so (asked every few hundred reads, so the asking
// does not space the reads apart).
template <class Read, class OutOfTime>
std::optional<int64_t> SmallestStep(Read read, int changes, OutOfTime outOfTime) {
  std::optional<int64_t> smallest;
  int64_t last = read();
  int seen = 0;
  for (unsigned n = 1; seen < changes; ++n) {
    int64_t now = read();
    if (now != last) {
      int64_t step = now - last;
      if (step > 0 && (!smallest || step < *smallest)) smallest = step;
      last = now;
      ++seen;
    }
    if (n % 256 == 0 && outOfTime()) break;
  }
  return smallest;
}

}  // namespace check
