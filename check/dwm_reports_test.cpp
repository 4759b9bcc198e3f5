// The Windows display row: the frames the DWM clock timed (counter ticks of a
// 10 MHz performance counter) through to the row's figures.
#include "check/dwm_reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "check/display_figures.h"

namespace {

using tk::FrameCompletion;
using tk::FrameTiming;

constexpr int64_t kFrequency = 10'000'000;
constexpr int64_t kPeriod = 166'667;  // ticks, 60 Hz
constexpr int64_t kBoot = 1'234'567'890;
constexpr double kPeriodMs = kPeriod / 1e4;
const double kNone = std::nan("");

FrameCompletion Composed(uint64_t frame, int64_t blank, int64_t jitter = 0) {
  return {frame, 0, {kBoot + blank * kPeriod + jitter, FrameTiming::Composed}, false};
}
FrameCompletion Unsynced(uint64_t frame, int64_t at) { return {frame, 0, {at, FrameTiming::Unsynced}, false}; }

struct DwmCase {
  const char* name;
  std::vector<FrameCompletion> frames;
  uint64_t first, last;
  int64_t refreshPeriod;  // DWM's qpcRefreshPeriod
  std::string untied;     // what the backend says
  double periodMs;        // NaN: none
  bool periodReported;
  double sdMs;  // NaN: none
  int missed;
  bool tied;
  std::string reasonPart;
};
void PrintTo(const DwmCase& c, std::ostream* os) { *os << c.name; }

class DwmDisplayRow : public testing::TestWithParam<DwmCase> {};

void ExpectFigure(double actual, double expected, const char* what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
  } else {
    EXPECT_NEAR(actual, expected, 1e-6) << what;
  }
}

TEST_P(DwmDisplayRow, FromTheFramesTheClockTimed) {
  const DwmCase& c = GetParam();
  std::vector<check::DisplayReport> reports =
      check::DwmDisplayReports(c.frames, c.first, c.last, c.refreshPeriod, kFrequency);
  // The stamps the run took are the frames' own times.
  check::StampKinds stamped;
  for (const FrameCompletion& f : c.frames)
    if (f.frame >= c.first && f.frame <= c.last) stamped.add(f.when.timing);
  check::DisplayFigures d = check::MeasureDisplay(reports, static_cast<int>(c.last - c.first + 1), c.untied, stamped);
  check::UseReportedPeriod(d, check::DwmRefreshPeriodMs(c.refreshPeriod, kFrequency));
  ExpectFigure(d.periodMs, c.periodMs, "period");
  EXPECT_EQ(d.periodReported, c.periodReported);
  ExpectFigure(d.intervalSdMs, c.sdMs, "interval SD");
  EXPECT_EQ(d.missed, c.missed);
  EXPECT_EQ(d.untied.empty(), c.tied) << d.untied;
  if (!c.tied) {
    EXPECT_NE(check::DisplayReason(d).find(c.reasonPart), std::string::npos) << check::DisplayReason(d);
  }
}

const int64_t kMonthUp = 30LL * 24 * 3600 * kFrequency / kPeriod;  // blanks in a month of uptime

INSTANTIATE_TEST_SUITE_P(
    Frames, DwmDisplayRow,
    testing::Values(
        DwmCase{"EveryComposition",
                {Composed(1, 10), Composed(2, 11), Composed(3, 12), Composed(4, 13)},
                1,
                4,
                kPeriod,
                "",
                kPeriodMs,
                false,
                0,
                0,
                true,
                ""},
        // The third frame's composition came a blank late.
        DwmCase{"LateComposition",
                {Composed(1, 10), Composed(2, 11), Composed(3, 13), Composed(4, 14)},
                1,
                4,
                kPeriod,
                "",
                kPeriodMs,
                false,
                0,
                1,
                true,
                ""},
        // Blanks reported 50 us early and late by turns: intervals P + 0.1, - 0.1, ... ms.
        DwmCase{"JitteredBlanks",
                {Composed(1, 10), Composed(2, 11, 500), Composed(3, 12), Composed(4, 13, 500), Composed(5, 14)},
                1,
                5,
                kPeriod,
                "",
                kPeriodMs,
                false,
                0.1 / std::sqrt(3.0),
                0,
                true,
                ""},
        // Only frames 3 .. 5 belong to the row.
        DwmCase{"OnlyTheRowsFrames",
                {Composed(1, 2), Composed(2, 5), Composed(3, 10), Composed(4, 11), Composed(5, 12), Composed(6, 20)},
                3,
                5,
                kPeriod,
                "",
                kPeriodMs,
                false,
                0,
                0,
                true,
                ""},
        // The counter's nanoseconds must not overflow after a month of uptime.
        DwmCase{"AfterAMonthUp",
                {Composed(1, kMonthUp), Composed(2, kMonthUp + 1), Composed(3, kMonthUp + 2)},
                1,
                3,
                kPeriod,
                "",
                kPeriodMs,
                false,
                0,
                0,
                true,
                ""},
        // A composition DWM gave no usable time for: that frame kept its stamp after GDI.
        DwmCase{"OneFrameUnsynced",
                {Composed(1, 10), Unsynced(2, kBoot + 11 * kPeriod - 40'000), Composed(3, 12)},
                1,
                3,
                kPeriod,
                "",
                kPeriodMs,
                false,
                kNone,
                0,
                false,
                "nur für 2 von 3 Bildern die Zeit des Bildwechsels"},
        // No refresh period: no blanks to count, but the frames are tied.
        DwmCase{"NoRefreshPeriod", {Composed(1, 10), Composed(2, 11)}, 1, 2, 0, "", kNone, false, kNone, 0, true, ""},
        // DWM off, as under Wine: no frame timed, the period only as reported.
        DwmCase{"NoCompositionTimes",
                {},
                1,
                120,
                166'666,
                "das System meldet keine Zeiten der Komposition (Desktopkomposition aus, qpcCompose 0)",
                16.6666,
                true,
                kNone,
                0,
                false,
                "Lampenbeginn nicht an den Bildwechsel gebunden: das System meldet "
                "keine Zeiten der Komposition"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DwmDisplayRow, SaysThePeriodIsTheReportedOne) {
  check::StampKinds unsynced;
  for (int i = 0; i < 120; ++i) unsynced.add(FrameTiming::Unsynced);
  check::DisplayFigures d = check::MeasureDisplay({}, 120, "das System meldet keine Zeiten der Komposition", unsynced);
  check::UseReportedPeriod(d, check::DwmRefreshPeriodMs(166'666, kFrequency));
  EXPECT_EQ(check::DisplayRow(d),
            "Bildwechsel         Periode 16.667 ms (gemeldet), SD - ms, verpasst 0 von 120, an den Bildwechsel "
            "gebunden: nein, das System meldet keine Zeiten der Komposition");
}

}  // namespace
