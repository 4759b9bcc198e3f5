#include "bench/startup/startup_figures.h"

namespace bench {

StartupFigures ReadFigures(const std::vector<PresentRecord>& presents, tk::Rect screen, tk::Rect board,
                           int steps) {
  StartupFigures f;
  std::vector<int64_t> title, phaseOne;
  for (const PresentRecord& p : presents) {
    if (f.firstFullFrame < 0 && p.area == screen) f.firstFullFrame = p.done;
    // The fades come after the first frame; a paint of the area before it is none.
    if (f.firstFullFrame < 0 || !(p.area == board)) continue;
    if (p.phase == 0) title.push_back(p.done);
    if (p.phase == 1) phaseOne.push_back(p.done);
  }
  if (steps < 1) return f;
  auto n = static_cast<size_t>(steps);
  if (title.size() >= n) f.titleIn = title[n - 1] - title[0];
  if (phaseOne.size() >= 2 * n) {
    f.titleOut = phaseOne[n - 1] - phaseOne[0];
    f.boardIn = phaseOne.back() - phaseOne[phaseOne.size() - n];
  }
  return f;
}

}  // namespace bench
