#include "bench/startup/startup_figures.h"

#include <gtest/gtest.h>

namespace bench {
namespace {

const tk::Rect kScreen{0, 0, 1024, 768};
const tk::Rect kBoard = tk::Bounds(161, 191, 701, 385);
const tk::Rect kLabel = tk::Bounds(457, 348, 113, 32);
constexpr int kSteps = 33;

// Builds a record: each present one tick after the last unless told.
struct Record {
  std::vector<PresentRecord> presents;
  int64_t t = 1000;
  Record& add(tk::Rect area, int phase, int count = 1, int64_t gap = 1) {
    for (int i = 0; i < count; ++i) presents.push_back({t += gap, area, phase});
    return *this;
  }
};

// The start-up as the program shows it: the first full frame, the title
// fading in and a paint of the area after it, the entry typed, the title
// fading out, optionally a paint between the fades, the board fading in.
Record TypicalRun(bool paintBetweenFades) {
  Record r;
  r.add(kBoard, 0, 1, 5);  // a partial paint before the first full frame
  r.add(kScreen, 0, 1, 5);
  r.add(kScreen, 0, 1, 5);
  r.add(kBoard, 0, kSteps, 2).add(kBoard, 0, 1, 50).add(kLabel, 0, 10, 20);
  r.add(kBoard, 1, kSteps, 3);
  if (paintBetweenFades) r.add(kBoard, 1, 1, 7);
  r.add(kBoard, 1, kSteps, 4).add(kLabel, 2, 1, 100);
  return r;
}

TEST(StartupFigures, ReadsTheFirstFullFrameAndEachFade) {
  for (bool between : {true, false}) {
    SCOPED_TRACE(between ? "paint between the fades" : "fades back to back");
    // The partial paint before the first frame is in phase 0 too: it must
    // not be taken for the title's first step.
    Record r = TypicalRun(between);
    StartupFigures f = ReadFigures(r.presents, kScreen, kBoard, kSteps);
    EXPECT_EQ(f.firstFullFrame, 1010);
    EXPECT_EQ(f.titleIn, 2 * (kSteps - 1));
    EXPECT_EQ(f.titleOut, 3 * (kSteps - 1));
    EXPECT_EQ(f.boardIn, 4 * (kSteps - 1));
  }
}

TEST(StartupFigures, MarksWhatTheRecordLacks) {
  struct Case {
    const char* name;
    Record record;
    bool fullFrame, titleIn, phaseOne;
  };
  Record noFull;
  noFull.add(kBoard, 0, kSteps).add(kBoard, 1, 2 * kSteps);
  Record shortTitle;
  shortTitle.add(kScreen, 0).add(kBoard, 0, kSteps - 1);
  Record oneFadeOnly;
  oneFadeOnly.add(kScreen, 0).add(kBoard, 0, kSteps).add(kBoard, 1, 2 * kSteps - 1);
  Record otherAreas;  // presents of other sizes are no fade steps
  otherAreas.add(kScreen, 0).add(kLabel, 0, kSteps).add(kLabel, 1, 2 * kSteps);
  const Case cases[] = {
      {"no full frame", noFull, false, false, false},
      {"title cut short", shortTitle, true, false, false},
      {"one fade in phase 1", oneFadeOnly, true, true, false},
      {"other areas", otherAreas, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupFigures f = ReadFigures(c.record.presents, kScreen, kBoard, kSteps);
    EXPECT_EQ(f.firstFullFrame >= 0, c.fullFrame);
    EXPECT_EQ(f.titleIn >= 0, c.titleIn);
    EXPECT_EQ(f.titleOut >= 0, c.phaseOne);
    EXPECT_EQ(f.boardIn >= 0, c.phaseOne);
  }
}

}  // namespace
}  // namespace bench
