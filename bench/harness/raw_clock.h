// The clock every harness stamp is taken on: CLOCK_MONOTONIC_RAW in
// nanoseconds, the clock SDL's performance counter reads on Linux, so a stamp
// taken here and one the program takes can be subtracted.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/backend.h"
#include "toolkit/result/result.h"

namespace bench {

int64_t MonotonicRawNs();

// Sleeps for about ns nanoseconds.
void SleepNs(int64_t ns);

// Checks that the backend's counter is this clock: ticks of a nanosecond,
// and a reading that lies between two readings of ours; fails with what
// differs.
tk::Result<void> CheckSameClock(tk::Backend& backend);

}  // namespace bench
