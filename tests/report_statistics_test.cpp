// The report's figures on hand-made record files, each worked out by hand:
// counts by outcome, anticipations, median (mean of the middle two for an even
// count), mean, sample standard deviation (n - 1), and the change of the median
// from a player's first run with hits to the last.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "report/record_reader.h"
#include "report/statistics.h"
#include "tests/case_name.h"
#include "tests/report_support.h"

namespace {

using report::Summarize;
using report_test::Line;
using report_test::Record;

const std::string kRun1 = "2026-12-28 18:00:00.000";
const std::string kRun2 = "2026-12-29 18:00:00.000";
const std::string kRun3 = "2026-12-30 18:00:00.000";
const std::string kJuerg = "\"J\xC3\x9CRG,\"";  // as the file quotes it
const std::string kJuergName = "J\xC3\x9CRG,";

struct Figures {
  std::string nickname;
  std::string run;  // empty for a nickname's totals
  size_t trials, hits, holdPassed;
  std::array<size_t, 4> errors;  // early, wrong_pedal, miss, hold_broken
  size_t anticipations;
  std::optional<double> median, mean, stddev;
  std::optional<double> medianChange = std::nullopt;  // nickname rows only
  size_t runs = 0;                                    // nickname rows only
};

struct FileCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Figures> runs;
  std::vector<Figures> nicknames;
};

void ExpectNear(std::optional<double> actual, std::optional<double> expected, const char* what) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (expected) {
    EXPECT_NEAR(*actual, *expected, 1e-9) << what;
  }
}

void ExpectTally(const report::Tally& t, const Figures& f) {
  EXPECT_EQ(t.trials, f.trials);
  EXPECT_EQ(t.hits, f.hits);
  EXPECT_EQ(t.holdPassed, f.holdPassed);
  EXPECT_EQ(t.errors, f.errors);
  EXPECT_EQ(t.errorTotal(), f.errors[0] + f.errors[1] + f.errors[2] + f.errors[3]);
  EXPECT_EQ(t.anticipations, f.anticipations);
  ExpectNear(t.median, f.median, "median");
  ExpectNear(t.mean, f.mean, "mean");
  ExpectNear(t.stddev, f.stddev, "standard deviation");
}

class ReportFigures : public testing::TestWithParam<FileCase> {};

TEST_P(ReportFigures, MatchTheHandWorkedFigures) {
  const auto file = report::ParseRecord(Record(GetParam().lines), "case.csv");
  ASSERT_TRUE(file.skipped.empty()) << file.skipped[0];
  const report::Summary s = Summarize(file.rows);
  ASSERT_EQ(s.runs.size(), GetParam().runs.size());
  for (size_t i = 0; i < s.runs.size(); ++i) {
    const Figures& f = GetParam().runs[i];
    SCOPED_TRACE("run " + f.run + " " + f.nickname);
    EXPECT_EQ(s.runs[i].run, f.run);
    EXPECT_EQ(s.runs[i].nickname, f.nickname);
    ExpectTally(s.runs[i].tally, f);
  }
  ASSERT_EQ(s.nicknames.size(), GetParam().nicknames.size());
  for (size_t i = 0; i < s.nicknames.size(); ++i) {
    const Figures& f = GetParam().nicknames[i];
    SCOPED_TRACE("nickname " + f.nickname);
    EXPECT_EQ(s.nicknames[i].nickname, f.nickname);
    EXPECT_EQ(s.nicknames[i].runs, f.runs);
    ExpectTally(s.nicknames[i].tally, f);
    ExpectNear(s.nicknames[i].medianChange, f.medianChange, "median change");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReportFigures,
    testing::Values(
        // Hits 250, 300, 350: median 300, mean 300, sd sqrt((50² + 0 + 50²) / 2) = 50.
        // The held pattern is neither a hit nor an error.
        FileCase{"odd count of hits",
                 {Line("Anna!", kRun1, 1, "hit", "250000"), Line("Anna!", kRun1, 2, "early"),
                  Line("Anna!", kRun1, 3, "hit", "350000"), Line("Anna!", kRun1, 4, "hold_passed"),
                  Line("Anna!", kRun1, 5, "hit", "300000")},
                 {{"Anna!", kRun1, 5, 3, 1, {1, 0, 0, 0}, 0, 300.0, 300.0, 50.0}},
                 {{"Anna!", "", 5, 3, 1, {1, 0, 0, 0}, 0, 300.0, 300.0, 50.0, std::nullopt, 1}}},
        // Hits 90, 210, 250, 330: median (210 + 250) / 2 = 230, mean 880 / 4 = 220,
        // deviations -130 -10 30 110, squares 30000 / 3 = 10000, sd 100. 90 ms is an anticipation.
        FileCase{"even count with an anticipation",
                 {Line("Anna!", kRun1, 1, "hit", "330000"), Line("Anna!", kRun1, 2, "miss"),
                  Line("Anna!", kRun1, 3, "hit", "90000"), Line("Anna!", kRun1, 4, "wrong_pedal"),
                  Line("Anna!", kRun1, 5, "hit", "250000"), Line("Anna!", kRun1, 6, "hold_broken"),
                  Line("Anna!", kRun1, 7, "hit", "210000")},
                 {{"Anna!", kRun1, 7, 4, 0, {0, 1, 1, 1}, 1, 230.0, 220.0, 100.0}},
                 {{"Anna!", "", 7, 4, 0, {0, 1, 1, 1}, 1, 230.0, 220.0, 100.0, std::nullopt, 1}}},
        // 99.999 ms is still an anticipation, 100.000 ms is not. Two hits: sd of 99.999 and 100
        // is 0.001 / sqrt(2).
        FileCase{"anticipation threshold",
                 {Line("Anna!", kRun1, 1, "hit", "99999"), Line("Anna!", kRun1, 2, "hit", "100000")},
                 {{"Anna!", kRun1, 2, 2, 0, {0, 0, 0, 0}, 1, 99.9995, 99.9995, 0.001 / std::sqrt(2.0)}},
                 {{"Anna!", "", 2, 2, 0, {0, 0, 0, 0}, 1, 99.9995, 99.9995, 0.001 / std::sqrt(2.0), std::nullopt, 1}}},
        // One hit has a median and a mean but no sample deviation; no hit has none of them.
        FileCase{"one hit and none",
                 {Line("Anna!", kRun1, 1, "hit", "123456"), Line("Anna!", kRun1, 2, "early"),
                  Line("Anna!", kRun2, 1, "early"), Line("Anna!", kRun2, 2, "hold_passed")},
                 {{"Anna!", kRun1, 2, 1, 0, {1, 0, 0, 0}, 0, 123.456, 123.456, std::nullopt},
                  {"Anna!", kRun2, 2, 0, 1, {1, 0, 0, 0}, 0, std::nullopt, std::nullopt, std::nullopt}},
                 {{"Anna!", "", 4, 1, 1, {2, 0, 0, 0}, 0, 123.456, 123.456, std::nullopt, std::nullopt, 2}}},
        // Runs in the file out of time order, a run without hits between: run 1 median 310,
        // run 3 median 290, change -20 from the first run to the last. All five hits 280 290
        // 300 300 320: median 300, mean 298, squares 324 64 4 4 484 = 880 / 4 = 220.
        FileCase{"median change over runs in time order",
                 {Line("Anna!", kRun3, 1, "hit", "300000"), Line("Anna!", kRun3, 2, "hit", "280000"),
                  Line("Anna!", kRun3, 3, "hit", "290000"), Line("Anna!", kRun2, 1, "miss"),
                  Line("Anna!", kRun1, 1, "hit", "320000"), Line("Anna!", kRun1, 2, "hit", "300000")},
                 {{"Anna!", kRun1, 2, 2, 0, {0, 0, 0, 0}, 0, 310.0, 310.0, std::sqrt(200.0)},
                  {"Anna!", kRun2, 1, 0, 0, {0, 0, 1, 0}, 0, std::nullopt, std::nullopt, std::nullopt},
                  {"Anna!", kRun3, 3, 3, 0, {0, 0, 0, 0}, 0, 290.0, 290.0, 10.0}},
                 {{"Anna!", "", 6, 5, 0, {0, 0, 1, 0}, 0, 300.0, 298.0, std::sqrt(220.0), -20.0, 3}}},
        // Two players in one run start and in runs of their own; the quoted name with umlaut
        // and comma is one nickname. Anna: 200, 260 (run 1), 240 (run 2): change 240 - 230 = +10.
        // JÜRG,: 400 then 380, 420: change 400 - 400 = 0. Anna in all: 200 240 260, squares about the
        // mean 1866.67 / 2.
        FileCase{"two nicknames one with umlaut and comma",
                 {Line("Anna!", kRun1, 1, "hit", "200000"), Line(kJuerg, kRun1, 1, "hit", "400000"),
                  Line("Anna!", kRun1, 2, "hit", "260000"), Line(kJuerg, kRun1, 2, "early"),
                  Line(kJuerg, kRun2, 1, "hit", "380000"), Line(kJuerg, kRun2, 2, "hit", "420000"),
                  Line("Anna!", kRun2, 1, "hit", "240000"), Line("Anna!", kRun2, 2, "hold_broken")},
                 {{"Anna!", kRun1, 2, 2, 0, {0, 0, 0, 0}, 0, 230.0, 230.0, std::sqrt(1800.0)},
                  {kJuergName, kRun1, 2, 1, 0, {1, 0, 0, 0}, 0, 400.0, 400.0, std::nullopt},
                  {"Anna!", kRun2, 2, 1, 0, {0, 0, 0, 1}, 0, 240.0, 240.0, std::nullopt},
                  {kJuergName, kRun2, 2, 2, 0, {0, 0, 0, 0}, 0, 400.0, 400.0, std::sqrt(800.0)}},
                 {{"Anna!", "", 4, 3, 0, {0, 0, 0, 1}, 0, 240.0, 700.0 / 3, std::sqrt(2800.0 / 3), 10.0, 2},
                  {kJuergName, "", 4, 3, 0, {1, 0, 0, 0}, 0, 400.0, 400.0, 20.0, 0.0, 2}}}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(ReportQuantile, InterpolatesBetweenTheSortedValues) {
  const std::vector<double> v = {90, 210, 250, 330};
  EXPECT_DOUBLE_EQ(*report::Quantile(v, 0.25), 180.0);  // position 0.75
  EXPECT_DOUBLE_EQ(*report::Quantile(v, 0.5), 230.0);
  EXPECT_DOUBLE_EQ(*report::Quantile(v, 0.75), 270.0);  // position 2.25
  EXPECT_DOUBLE_EQ(*report::Quantile(v, 0.0), 90.0);
  EXPECT_DOUBLE_EQ(*report::Quantile(v, 1.0), 330.0);
  EXPECT_DOUBLE_EQ(*report::Quantile({42}, 0.75), 42.0);
  EXPECT_FALSE(report::Quantile({}, 0.5).has_value());
}

TEST(ReportNicknameFilter, KeepsOnlyTheExactUtf8Name) {
  const auto file =
      report::ParseRecord(Record({Line(kJuerg, kRun1, 1, "hit", "400000"), Line("\"J\xC3\x9CRG\"", kRun1, 2, "miss"),
                                  Line("Anna!", kRun1, 3, "miss"), Line("\"j\xC3\xBCrg,\"", kRun1, 4, "miss")}),
                          "f.csv");
  ASSERT_EQ(file.rows.size(), 4u);
  const auto kept = report::KeepNickname(file.rows, kJuergName);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].trial, 1u);

  // The program keeps a blank as a middle dot; the user types the blank.
  const auto dotted = report::ParseRecord(Record({Line("MIA\xC2\xB7"
                                                       "B",
                                                       kRun1, 1, "miss"),
                                                  Line("MIAB", kRun1, 2, "miss")}),
                                          "d.csv");
  for (const std::string typed : {"MIA B",
                                  "MIA\xC2\xB7"
                                  "B"}) {
    const auto mia = report::KeepNickname(dotted.rows, typed);
    ASSERT_EQ(mia.size(), 1u) << typed;
    EXPECT_EQ(mia[0].trial, 1u);
  }
}

}  // namespace
