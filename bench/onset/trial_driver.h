// The player of the onset harness, on a thread of its own: it types the
// entry, waits for the board, then plays trials with real Ctrl key events
// and times each release from its injection to the stamp the program took.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/onset/onset_probe.h"

namespace bench {

struct DriverResult {
  std::vector<int64_t> release;  // ns from the injected release to the program's stamp
  int trials = 0;                // trials that reached their lamps
  int skipped = 0;               // trials that did not arm or light in time
  std::string failure;           // why the run stopped early ("" when it did not)
};

// Plays trials on the program behind state, then presses Escape.
DriverResult PlayTrials(ProgramState& state, int trials);

}  // namespace bench
