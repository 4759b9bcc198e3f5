// What a record of presents says about a start-up: the end of the first
// frame of the whole screen and the length of each fade.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/types.h"

namespace bench {

struct PresentRecord {
  int64_t done = 0;  // counter when present() returned
  tk::Rect area;
  int phase = 0;
};

// What the record says about one run, in counter ticks (-1 where the record
// lacks it).
struct StartupFigures {
  int64_t firstFullFrame = -1;  // counter at the end of the first present of the whole screen
  int64_t titleIn = -1;         // first to last step of each fade
  int64_t titleOut = -1;
  int64_t boardIn = -1;
};

// A fade is steps presents of the board area in a row, after the first full
// frame: the title fades in during phase 0; in phase 1 the title fades out first and the board fades
// in last (a paint of the same area may come between the two).
StartupFigures ReadFigures(const std::vector<PresentRecord>& presents, tk::Rect screen, tk::Rect board, int steps);

}  // namespace bench
