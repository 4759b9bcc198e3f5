// The display row from the display's reports: the period from the counts of
// vertical blanks, the spread of the flip interval, blanks missed, and why an
// onset is not tied to the flip.
#include "check/display_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using check::DisplayReport;
using check::StampKinds;
using tk::FrameTiming;

constexpr int64_t kPeriod = 16'666'667;  // ns, 60 Hz

// Reports of frames shown at the given blanks, all at a flip.
std::vector<DisplayReport> AtBlanks(const std::vector<uint64_t>& mscs, int64_t jitterNs = 0) {
  std::vector<DisplayReport> r;
  for (size_t i = 0; i < mscs.size(); ++i)
    r.push_back({mscs[i], static_cast<int64_t>(mscs[i]) * kPeriod + (i % 2 ? jitterNs : 0), false, FrameTiming::Flip});
  return r;
}

struct DisplayCase {
  const char* name;
  std::vector<DisplayReport> reports;
  int frames;
  std::string untied;  // what the presenter says
  double periodMs;     // NaN: none
  double sdMs;         // NaN: none
  int missed;
  bool tied;
  std::string reasonPart;  // in the verdict's reason
  StampKinds stamped{};    // of the frames the run waited for
};

StampKinds Stamps(int flip, int copy, int composed, int unsynced) { return {flip, copy, composed, unsynced}; }
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayRowFigures : public testing::TestWithParam<DisplayCase> {};

void ExpectFigure(double actual, double expected, const char* what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
  } else {
    EXPECT_NEAR(actual, expected, 1e-6) << what;
  }
}

TEST_P(DisplayRowFigures, FromTheReports) {
  const DisplayCase& c = GetParam();
  check::DisplayFigures d = check::MeasureDisplay(c.reports, c.frames, c.untied, c.stamped);
  ExpectFigure(d.periodMs, c.periodMs, "period");
  ExpectFigure(d.intervalSdMs, c.sdMs, "interval SD");
  EXPECT_EQ(d.missed, c.missed);
  EXPECT_EQ(d.untied.empty(), c.tied) << d.untied;
  std::string reason = check::DisplayReason(d);
  if (c.tied) {
    EXPECT_EQ(reason, "");
  } else {
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
  }
}

constexpr double kNone = std::nan("");
const double kPeriodMs = kPeriod / 1e6;

INSTANTIATE_TEST_SUITE_P(
    Reports, DisplayRowFigures,
    testing::Values(DisplayCase{"EveryBlank", AtBlanks({10, 11, 12, 13}), 4, "", kPeriodMs, 0, 0, true, ""},
                    // Intervals 16.667 ms + 0.1, - 0.1, + 0.1, - 0.1: a sample SD of
                    // sqrt(4 * 0.01 / 3) ms, the period unchanged.
                    DisplayCase{"Jitter", AtBlanks({10, 11, 12, 13, 14}, 100'000), 5, "", kPeriodMs,
                                0.2 / std::sqrt(3.0), 0, true, ""},
                    // The third frame came a blank late and the fourth two: 3 missed;
                    // the period still comes out of the counts.
                    DisplayCase{"MissedBlanks", AtBlanks({10, 11, 13, 16}), 4, "", kPeriodMs, 0, 3, true, ""},
                    DisplayCase{
                        "SkippedFrame",
                        {{10, 10 * kPeriod, false, FrameTiming::Flip},
                         {11, 0, true, FrameTiming::Unsynced},
                         {11, 11 * kPeriod, false, FrameTiming::Flip}},
                        3,
                        "",
                        kPeriodMs,
                        kNone,
                        1,
                        true,
                        ""},
                    DisplayCase{"OneReport", AtBlanks({10}), 1, "", kNone, kNone, 0, true, ""},
                    DisplayCase{"Composited", AtBlanks({10, 11, 12}), 3, "ein Compositor besitzt _NET_WM_CM_S0",
                                kPeriodMs, 0, 0, false, "Compositor"},
                    DisplayCase{"NoPresent",
                                {},
                                30,
                                "kein X Present: der X-Server hat die Present-Erweiterung nicht",
                                kNone,
                                kNone,
                                0,
                                false,
                                "kein X Present"},
                    DisplayCase{"NoReports", {}, 30, "", kNone, kNone, 0, false, "meldet keinen Bildwechsel"},
                    DisplayCase{"NotAtTheFlip",
                                {{10, 10 * kPeriod, false, FrameTiming::Flip},
                                 {11, 11 * kPeriod, false, FrameTiming::Copy}},
                                2,
                                "",
                                kPeriodMs,
                                kNone,
                                0,
                                false,
                                "nicht die Zeit des Bildwechsels"},
                    // The tie is judged by the frames' own kinds: a path whose
                    // reports stopped mid-run (its connection lost) stamped the
                    // rest after the write.
                    DisplayCase{"FellBackMidRun", AtBlanks({10, 11, 12}), 5, "", kPeriodMs, 0, 0, false,
                                "die Anzeige meldete nur für 3 von 5 Bildern die Zeit des Bildwechsels",
                                Stamps(3, 0, 0, 2)},
                    // A compositor's copies: the presenter's reason.
                    DisplayCase{"CopiesUnderACompositor",
                                {{10, 10 * kPeriod, false, FrameTiming::Copy},
                                 {11, 11 * kPeriod, false, FrameTiming::Copy}},
                                2, "ein Compositor besitzt _NET_WM_CM_S0", kPeriodMs, kNone, 0, false, "Compositor",
                                Stamps(0, 2, 0, 0)},
                    // No reports, the stamps taken after the write (the window surface).
                    DisplayCase{"UnsyncedStampsOnly", {}, 30, "nur das Fenster, ohne Zeit des Bildwechsels", kNone,
                                kNone, 0, false, "nur das Fenster", Stamps(0, 0, 0, 30)},
                    DisplayCase{"UnsyncedStampsWithoutAReason", {}, 30, "", kNone, kNone, 0, false,
                                "nicht die Zeit des Bildwechsels", Stamps(0, 0, 0, 30)},
                    // Windows' DWM: the composition's blank counts as tied.
                    DisplayCase{"Composed",
                                {{10, 10 * kPeriod, false, FrameTiming::Composed},
                                 {11, 11 * kPeriod, false, FrameTiming::Composed}},
                                2, "", kPeriodMs, kNone, 0, true, "", Stamps(0, 0, 2, 0)},
                    // Only skipped frames: nothing the display showed.
                    DisplayCase{"OnlySkipped", {{10, 0, true, FrameTiming::Unsynced}}, 1, "", kNone, kNone, 1, false,
                                "meldet keinen Bildwechsel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayRow, SaysWhetherTheOnsetIsTiedAndWhyNot) {
  check::DisplayFigures tied = check::MeasureDisplay(AtBlanks({1, 2, 3}), 3, "", {});
  EXPECT_EQ(check::DisplayRow(tied),
            "Bildwechsel         Periode 16.667 ms, SD 0.000 ms, verpasst 0 von 3, an den Bildwechsel gebunden: ja");
  check::DisplayFigures untied = check::MeasureDisplay({}, 5, "kein X Present: alt", Stamps(0, 0, 0, 5));
  EXPECT_EQ(check::DisplayRow(untied),
            "Bildwechsel         Periode - ms, SD - ms, verpasst 0 von 5, an den Bildwechsel gebunden: nein, kein X "
            "Present: alt");
}

}  // namespace
