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
  report::FigureRule rule = {};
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
  const report::Summary s = Summarize(file.rows, GetParam().rule);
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
        // Kept in (--mit-antizipationen): hits 90, 210, 250, 330: median (210 + 250) / 2 = 230,
        // mean 880 / 4 = 220, deviations -130 -10 30 110, squares 30000 / 3 = 10000, sd 100.
        FileCase{"even count with an anticipation kept",
                 {Line("Anna!", kRun1, 1, "hit", "330000"), Line("Anna!", kRun1, 2, "miss"),
                  Line("Anna!", kRun1, 3, "hit", "90000"), Line("Anna!", kRun1, 4, "wrong_pedal"),
                  Line("Anna!", kRun1, 5, "hit", "250000"), Line("Anna!", kRun1, 6, "hold_broken"),
                  Line("Anna!", kRun1, 7, "hit", "210000")},
                 {{"Anna!", kRun1, 7, 4, 0, {0, 1, 1, 1}, 1, 230.0, 220.0, 100.0}},
                 {{"Anna!", "", 7, 4, 0, {0, 1, 1, 1}, 1, 230.0, 220.0, 100.0, std::nullopt, 1}},
                 {true, std::nullopt}},
        // Left out (the default): 210, 250, 330: median 250, mean 790 / 3, deviations -160/3,
        // -40/3, 200/3, squares 67200 / 9 / 2 = 11200 / 3.
        FileCase{"even count with an anticipation left out",
                 {Line("Anna!", kRun1, 1, "hit", "330000"), Line("Anna!", kRun1, 2, "miss"),
                  Line("Anna!", kRun1, 3, "hit", "90000"), Line("Anna!", kRun1, 4, "wrong_pedal"),
                  Line("Anna!", kRun1, 5, "hit", "250000"), Line("Anna!", kRun1, 6, "hold_broken"),
                  Line("Anna!", kRun1, 7, "hit", "210000")},
                 {{"Anna!", kRun1, 7, 4, 0, {0, 1, 1, 1}, 1, 250.0, 790.0 / 3, std::sqrt(11200.0 / 3)}},
                 {{"Anna!", "", 7, 4, 0, {0, 1, 1, 1}, 1, 250.0, 790.0 / 3, std::sqrt(11200.0 / 3), std::nullopt, 1}}},
        // 99.999 ms is still an anticipation, 100.000 ms is not. Kept: sd of 99.999 and 100 is
        // 0.001 / sqrt(2); left out: 100 alone.
        FileCase{"anticipation threshold kept",
                 {Line("Anna!", kRun1, 1, "hit", "99999"), Line("Anna!", kRun1, 2, "hit", "100000")},
                 {{"Anna!", kRun1, 2, 2, 0, {0, 0, 0, 0}, 1, 99.9995, 99.9995, 0.001 / std::sqrt(2.0)}},
                 {{"Anna!", "", 2, 2, 0, {0, 0, 0, 0}, 1, 99.9995, 99.9995, 0.001 / std::sqrt(2.0), std::nullopt, 1}},
                 {true, std::nullopt}},
        FileCase{"anticipation threshold left out",
                 {Line("Anna!", kRun1, 1, "hit", "99999"), Line("Anna!", kRun1, 2, "hit", "100000")},
                 {{"Anna!", kRun1, 2, 2, 0, {0, 0, 0, 0}, 1, 100.0, 100.0, std::nullopt}},
                 {{"Anna!", "", 2, 2, 0, {0, 0, 0, 0}, 1, 100.0, 100.0, std::nullopt, std::nullopt, 1}}},
        // --max-ms 500: 250 and 300 stay (median and mean 275, sd sqrt(1250)), 600 and 80 are out.
        // 500.000 ms is still in.
        FileCase{"upper limit",
                 {Line("Anna!", kRun1, 1, "hit", "250000"), Line("Anna!", kRun1, 2, "hit", "600000"),
                  Line("Anna!", kRun1, 3, "hit", "300000"), Line("Anna!", kRun1, 4, "hit", "80000"),
                  Line("Anna!", kRun2, 1, "hit", "500000")},
                 {{"Anna!", kRun1, 4, 4, 0, {0, 0, 0, 0}, 1, 275.0, 275.0, std::sqrt(1250.0)},
                  {"Anna!", kRun2, 1, 1, 0, {0, 0, 0, 0}, 0, 500.0, 500.0, std::nullopt}},
                 {{"Anna!", "", 5, 5, 0, {0, 0, 0, 0}, 1, 300.0, 350.0, std::sqrt(17500.0), 225.0, 2}},
                 {false, 500000}},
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

namespace {

// The field's rates: misses and wrong pedals per release trial (patterns 1
// and 2), false alarms per hold trial (3 to 7), early releases per trial; and
// the hits over the limit counted apart.
TEST(ReportRates, CountEachTrialTypeOnItsOwn) {
  const std::string t = "2026-12-28 18:00:59.000,Anna!," + kRun1 + ",";
  const auto file =
      report::ParseRecord(Record({t + "1,1,1200,hit,250000,250,500\r\n", t + "2,2,1200,miss,,Fehler,500\r\n",
                                  t + "3,1,1200,wrong_pedal,,Fehler,500\r\n", t + "4,2,1200,early,,Fehler,500\r\n",
                                  t + "5,5,1200,early,,Fehler,500\r\n", t + "6,5,1200,hold_broken,,Fehler,500\r\n",
                                  t + "7,7,1200,hold_passed,,- - -,500\r\n", t + "8,1,1200,hit,700000,700,500\r\n"}),
                          "r.csv");
  ASSERT_TRUE(file.skipped.empty()) << file.skipped[0];
  report::FigureRule rule;
  rule.maxUs = 600000;
  const report::Summary summary = Summarize(file.rows, rule);
  const report::Tally& tally = summary.nicknames.at(0).tally;
  EXPECT_EQ(tally.releaseTrials, 5u);  // trials 1 2 3 4 8
  EXPECT_EQ(tally.holdTrials, 3u);     // trials 5 6 7
  EXPECT_EQ(tally.overLimit, 1u);
  EXPECT_EQ(tally.hitMs, std::vector<double>{250.0});
  EXPECT_DOUBLE_EQ(*report::Rate(tally.errorsOf(report::Outcome::kMiss), tally.releaseTrials), 0.2);
  EXPECT_DOUBLE_EQ(*report::Rate(tally.errorsOf(report::Outcome::kHoldBroken), tally.holdTrials), 1.0 / 3);
  EXPECT_DOUBLE_EQ(*report::Rate(tally.errorsOf(report::Outcome::kEarly), tally.trials), 0.25);
  EXPECT_DOUBLE_EQ(*report::Rate(tally.errorsOf(report::Outcome::kWrongPedal), tally.releaseTrials), 0.2);
  EXPECT_FALSE(report::Rate(3, 0).has_value());
}

// A trial is its run (or session) and number: given twice it counts once, and
// the study says how many it dropped. Stations keep their players apart.
TEST(ReportStudy, CountsATrialSeenTwiceOnceAndKeepsStationsApart) {
  const std::string header =
      "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average,station,session\r\n";
  auto line = [](const std::string& station, const std::string& session, int trial, const std::string& us) {
    return "2026-12-28 18:00:59.000,MIA," + kRun1 + "," + std::to_string(trial) + ",1,1200,hit," + us + ",0,0," +
           station + "," + session + "\r\n";
  };
  const std::string a = header + line("PC-1", "s1", 1, "200000") + line("PC-1", "s1", 2, "300000");
  const std::string b = header + line("PC-2", "s2", 1, "400000");
  report::Study study;
  for (const std::string& text : {a, b, a, header + line("PC-1", "s1", 2, "300000")}) {
    const auto file = report::ParseRecord(text, "x.csv");
    ASSERT_TRUE(file.skipped.empty()) << file.skipped[0];
    for (const report::TrialRow& row : file.rows) study.add(row);
  }
  const report::Summary s = study.finish();
  EXPECT_EQ(s.duplicates, 3u);
  EXPECT_EQ(s.stations, 2u);
  ASSERT_EQ(s.runs.size(), 2u);  // the same start at two stations: two sessions
  ASSERT_EQ(s.nicknames.size(), 2u);
  EXPECT_EQ(s.nicknames[0].station, "PC-1");
  EXPECT_EQ(s.nicknames[0].tally.trials, 2u);
  EXPECT_DOUBLE_EQ(*s.nicknames[0].tally.median, 250.0);
  EXPECT_EQ(s.nicknames[1].station, "PC-2");
  EXPECT_EQ(s.nicknames[1].tally.trials, 1u);

  // Without sessions a trial is its nickname, run and number.
  const std::string old = Record({Line("Anna!", kRun1, 1, "hit", "250000"), Line("Anna!", kRun1, 2, "miss")});
  const auto file = report::ParseRecord(old, "old.csv");
  std::vector<report::TrialRow> twice = file.rows;
  twice.insert(twice.end(), file.rows.begin(), file.rows.end());
  const report::Summary joined = Summarize(twice);
  EXPECT_EQ(joined.duplicates, 2u);
  EXPECT_EQ(joined.nicknames.at(0).tally.trials, 2u);
}

}  // namespace
