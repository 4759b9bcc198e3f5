// The present figure both backends' benches take: the 701 x 385 board area in
// the middle of the screen, frames alternating so every present changes every
// pixel of the area, each timed from the call to its return.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/bitmap.h"

namespace bench {

// n presents after `warm` untimed ones (those warm the caches and the
// server's buffers); the times in ms. Input is drained before each, so a
// queued event does not fall into the timed call, and each starts once the
// display has reported the one before, so the wait for a free buffer (the
// display's own pace) is not counted as the present's cost.
inline std::vector<double> TimeBoardPresents(tk::Backend& backend, int n, int warm) {
  tk::ScreenInfo s = backend.screen();
  tk::Bitmap a(s.width, s.height), b(s.width, s.height);
  a.fill(0x204060);
  b.fill(0x406080);
  tk::Rect board{(s.width - 701) / 2, (s.height - 385) / 2, (s.width - 701) / 2 + 701, (s.height - 385) / 2 + 385};
  std::vector<double> ms;
  for (int i = 0; i < n + warm; ++i) {
    while (backend.waitInput(backend.counter())) {
    }
    if (uint64_t last = backend.lastFrame())
      while (!backend.frameShown(last)) backend.waitInput(backend.nextFrameReport());
    int64_t t0 = backend.counter();
    backend.present(i % 2 ? a : b, board);
    if (i >= warm) ms.push_back(1000.0 * static_cast<double>(backend.counter() - t0) / backend.counterFrequency());
  }
  return ms;
}

}  // namespace bench
