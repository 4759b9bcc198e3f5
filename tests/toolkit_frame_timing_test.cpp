// The frame ledger: which report stamps a frame, and what is counted.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/case_name.h"
#include "toolkit/frame_timing.h"

namespace {

using tk::FrameLedger;
using tk::FrameShown;
using tk::FrameTiming;

// One report of the display: frame shown at a time, or skipped.
struct Report {
  uint64_t frame;
  bool skipped;
  int64_t at = 0;
};

struct LedgerCase {
  const char* name;
  int requested;                // frames handed over (1 .. requested)
  std::vector<Report> reports;  // in the order the display sent them
  uint64_t asked;               // the frame whose time is asked for
  std::optional<int64_t> shownAt;
  uint64_t skipped;
  bool pending;
};
void PrintTo(const LedgerCase& c, std::ostream* os) { *os << c.name; }

class Ledger : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(Ledger, StampsAFrameByItsOwnOrALaterReport) {
  const LedgerCase& c = GetParam();
  FrameLedger ledger;
  for (int i = 0; i < c.requested; ++i) ledger.request();
  for (const Report& r : c.reports) {
    if (r.skipped) {
      ledger.skipped(r.frame);
    } else {
      ledger.shown(r.frame, FrameShown{r.at, FrameTiming::Flip});
    }
  }
  std::optional<FrameShown> got = ledger.shownAt(c.asked);
  ASSERT_EQ(got.has_value(), c.shownAt.has_value());
  if (got) {
    EXPECT_EQ(got->counter, *c.shownAt);
  }
  EXPECT_EQ(ledger.skippedCount(), c.skipped);
  EXPECT_EQ(ledger.pending(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Ledger,
    ::testing::Values(
        LedgerCase{"NothingReportedYet", 1, {}, 1, std::nullopt, 0, true},
        LedgerCase{"OwnReport", 1, {{1, false, 100}}, 1, 100, 0, false},
        // The lamps' frame is 3; the display has only shown 1 and 2.
        LedgerCase{"OlderFramesDoNotStamp", 3, {{1, false, 100}, {2, false, 200}}, 3, std::nullopt, 0, true},
        // 2 was replaced by 3 at the same blank: 3's time is 2's too.
        LedgerCase{
            "SkippedFrameShowsWithTheNextOne", 3, {{1, false, 100}, {2, true}, {3, false, 300}}, 2, 300, 1, false},
        LedgerCase{"SkippedAndNothingLaterYet", 3, {{1, false, 100}, {2, true}}, 2, std::nullopt, 1, true},
        // The earliest report at or after the frame counts, not the newest.
        LedgerCase{"FirstLaterReportCounts", 4, {{2, false, 200}, {3, false, 300}, {4, false, 400}}, 1, 200, 0, false},
        LedgerCase{"ReportOfAnUnrequestedFrameIsIgnored", 1, {{5, false, 500}, {7, true}}, 1, std::nullopt, 0, true},
        LedgerCase{"FrameZeroIsNoFrame", 1, {{0, false, 50}}, 1, std::nullopt, 0, true}),
    [](const auto& info) { return CaseName(info.param.name); });

// A compositor's report: the frame shows at the first blank at or after the
// composition that took it in; a report that cannot be that frame's gives
// nothing (Wine reports zeros).
struct CompositionCase {
  const char* name;
  tk::CompositionReport report;
  int64_t handedOver, now;
  std::optional<int64_t> shown;
};
void PrintTo(const CompositionCase& c, std::ostream* os) { *os << c.name; }

class Composition : public ::testing::TestWithParam<CompositionCase> {};

TEST_P(Composition, ShowsAtTheFirstBlankAfterIt) {
  const CompositionCase& c = GetParam();
  EXPECT_EQ(tk::DisplayedAfterComposition(c.report, c.handedOver, c.now), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Composition,
    ::testing::Values(CompositionCase{"BlankBeforeComposition", {1000, 100, 1050}, 1010, 1060, 1100},
                      CompositionCase{"BlankAfterComposition", {1100, 100, 1050}, 1010, 1060, 1100},
                      CompositionCase{"ComposedAtTheBlank", {1000, 100, 1000}, 990, 1005, 1000},
                      CompositionCase{"BlanksAgo", {700, 100, 1050}, 1010, 1060, 1100},
                      CompositionCase{"BlankFarAhead", {1300, 100, 1050}, 1010, 1060, 1100},
                      CompositionCase{"WineZeros", {0, 0, 0}, 1010, 1060, std::nullopt},
                      CompositionCase{"NoPeriod", {1000, 0, 1050}, 1010, 1060, std::nullopt},
                      CompositionCase{"ComposedBeforeTheFrame", {1000, 100, 1005}, 1010, 1060, std::nullopt},
                      CompositionCase{"ComposedInTheFuture", {1000, 100, 1500}, 1010, 1060, std::nullopt}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(FrameLedger, LogsEachReportWithItsCount) {
  FrameLedger ledger;
  for (int i = 0; i < 3; ++i) ledger.request();
  ledger.shown(1, FrameShown{100, FrameTiming::Flip}, 7);
  ledger.skipped(2, 8);
  ledger.shown(3, FrameShown{300, FrameTiming::Copy}, 8);
  ASSERT_EQ(ledger.completions().size(), 3u);
  EXPECT_EQ(ledger.completions()[0].msc, 7u);
  EXPECT_TRUE(ledger.completions()[1].skipped);
  EXPECT_EQ(ledger.completions()[2].when.timing, FrameTiming::Copy);
  EXPECT_EQ(ledger.completions()[2].msc, 8u);
}

TEST(FrameTimingNames, AreTheRecordsWords) {
  EXPECT_EQ(tk::FrameTimingName(FrameTiming::Flip), "flip");
  EXPECT_EQ(tk::FrameTimingName(FrameTiming::Copy), "copy");
  EXPECT_EQ(tk::FrameTimingName(FrameTiming::Composed), "composed");
  EXPECT_EQ(tk::FrameTimingName(FrameTiming::Unsynced), "unsynced");
}

}  // namespace
