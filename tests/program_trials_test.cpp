// The reaction trials, played through the whole program on the headless
// backend: real entry, real fades, scripted pedals at virtual times.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "tests/best_list_support.h"
#include "tests/program_run_support.h"

namespace {

using testrun::Board;
using testrun::List;
using testrun::ProgramRun;
using testrun::State;

enum class Pedal { None, Left, Right, Both };

// What the player does once the lamps show: which pedal goes up how long
// after the onset (None: both held through the window).
struct Reaction {
  Pedal first = Pedal::None;
  double afterMs = 250;
};
using Policy = std::function<Reaction(int pattern)>;

struct TrialRecord {
  int pattern = 0;
  double waitMs = 0;  // from arming to the onset
  std::string label1;
  bool label1Shown = false;
  std::string label2;
  bool greenLit = false;
  bool redLit = false;
  bool yellowLit[3] = {false, false, false};
  uint32_t trialCount = 0;
  int beeps = 0;
};

TrialRecord Snapshot(const tk::HeadlessBackend& backend, int pattern, double waitMs) {
  TrialRecord r;
  r.pattern = pattern;
  r.waitMs = waitMs;
  r.label1 = Board().Label1->Caption();
  r.label1Shown = Board().Label1->Visible();
  r.label2 = Board().Label2->Caption();
  r.greenLit = Board().gruen->Visible();
  r.redLit = !Board().rotd->Visible();
  r.yellowLit[0] = Board().gelb1->Visible();
  r.yellowLit[1] = Board().gelb2->Visible();
  r.yellowLit[2] = Board().gelb3->Visible();
  r.trialCount = State().TrialCount;
  r.beeps = backend.beeps();
  return r;
}

// Plays n trials from startMs, one after the other, each reacting by policy;
// records each trial's state just after it was decided (before the pedals
// went up).
void PlayTrials(ProgramRun& run, double startMs, int n, Policy policy, std::vector<TrialRecord>& out) {
  if (n == 0) return;
  run.bothDownAt(startMs);
  double armed = startMs + 1;
  run.whenLampsShow(startMs + 2, [&run, armed, n, policy, &out](double onset) {
    int pattern = State().LampPattern;
    Reaction r = policy(pattern);
    double decidedAt = onset + (r.first == Pedal::None ? 1100 : r.afterMs + 50);
    auto& backend = run.backend;
    if (r.first == Pedal::Left) run.leftUpAt(onset + r.afterMs);
    if (r.first == Pedal::Right) run.rightUpAt(onset + r.afterMs);
    backend.actionAt(decidedAt, [&run, &out, pattern, onset, armed] {
      out.push_back(Snapshot(run.backend, pattern, onset - armed));
    });
    // The rest goes up afterwards; the next trial starts from both up.
    if (r.first != Pedal::Left) run.leftUpAt(decidedAt + 20);
    if (r.first != Pedal::Right) run.rightUpAt(decidedAt + 30);
    PlayTrials(run, decidedAt + 200, n - 1, policy, out);
  });
}

Reaction Expected(int pattern) {
  if (pattern == 1) return {Pedal::Left, 250};
  if (pattern == 2) return {Pedal::Right, 250};
  return {Pedal::None};
}

class TrialsTest : public ::testing::Test {
 protected:
  void playAndQuit(int n, Policy policy) {
    double ready = run.enterAndReachTest();
    PlayTrials(run, ready, n, policy, records);
    run.backend.setStopAt(ready + n * 6000.0);
    run.run();
  }
  ProgramRun run;
  std::vector<TrialRecord> records;
};

TEST_F(TrialsTest, ExpectedReleaseIsMeasuredAndHoldPatternsPassUncounted) {
  playAndQuit(20, Expected);
  ASSERT_EQ(records.size(), 20u);
  uint32_t total = 999, count = 1;
  int measured = 0;
  for (const TrialRecord& r : records) {
    if (r.pattern <= 2) {
      EXPECT_EQ(r.label1, "250");
      total += 250;
      ++count;
      ++measured;
    } else {
      EXPECT_EQ(r.label1, "- - -");
    }
    EXPECT_TRUE(r.label1Shown);
    EXPECT_TRUE(r.greenLit);
    EXPECT_FALSE(r.redLit);
    EXPECT_EQ(r.trialCount, count);
    EXPECT_EQ(r.label2, std::to_string(total / count));
    EXPECT_EQ(r.beeps, 0);
  }
  ASSERT_GT(measured, 0);
  // The first measured result after only passed holds: (999 + 250) div 2.
  auto first = std::find_if(records.begin(), records.end(), [](auto& r) { return r.pattern <= 2; });
  EXPECT_EQ(first->label2, "624");
  EXPECT_EQ(State().CurrentAverage, total / count);
}

TEST_F(TrialsTest, LampsOfEachPatternLightAsTheTableSays) {
  playAndQuit(30, Expected);
  const std::map<int, std::array<bool, 3>> lamps = {{1, {true, false, false}}, {2, {false, false, true}},
                                                    {3, {false, true, false}}, {4, {true, true, false}},
                                                    {5, {false, true, true}},  {6, {true, false, true}},
                                                    {7, {true, true, true}}};
  std::set<int> seen;
  for (const TrialRecord& r : records) {
    seen.insert(r.pattern);
    auto want = lamps.at(r.pattern);
    EXPECT_EQ(r.yellowLit[0], want[0]) << "pattern " << r.pattern;
    EXPECT_EQ(r.yellowLit[1], want[1]) << "pattern " << r.pattern;
    EXPECT_EQ(r.yellowLit[2], want[2]) << "pattern " << r.pattern;
    EXPECT_GE(r.waitMs, 100);
    EXPECT_LE(r.waitMs, 3500 + 1);
  }
  EXPECT_GE(seen.size(), 4u);
}

struct WrongCase {
  const char* name;
  Policy policy;
};
void PrintTo(const WrongCase& c, std::ostream* os) { *os << c.name; }

class WrongReactions : public TrialsTest, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(WrongReactions, AreErrorsScoredOnceWithTheBeep) {
  playAndQuit(12, GetParam().policy);
  ASSERT_EQ(records.size(), 12u);
  int errors = 0;
  for (const TrialRecord& r : records) {
    ++errors;
    EXPECT_EQ(r.label1, "Fehler") << "pattern " << r.pattern;
    EXPECT_TRUE(r.redLit);
    EXPECT_FALSE(r.greenLit);
    EXPECT_EQ(r.beeps, errors);  // one beep a trial: the second release adds none
    EXPECT_EQ(r.trialCount, static_cast<uint32_t>(errors + 1));
    EXPECT_EQ(r.label2, "999");  // only 999s in the average
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongReactions,
    ::testing::Values(
        // Under pattern 1 the right pedal, under 2 the left; under a hold pattern either.
        WrongCase{"WrongPedal",
                  [](int p) { return p == 1 ? Reaction{Pedal::Right, 200} : Reaction{Pedal::Left, 200}; }},
        WrongCase{"EitherPedalUnderHold",
                  [](int p) { return p <= 2 ? Reaction{p == 1 ? Pedal::Right : Pedal::Left, 300}
                                            : Reaction{p % 2 ? Pedal::Left : Pedal::Right, 300}; }},
        // Held through the window although a release was asked for: too late.
        WrongCase{"ReleasePatternHeldThroughTheWindow",
                  [](int p) { return p <= 2 ? Reaction{Pedal::None} : Reaction{Pedal::Left, 100}; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrialsTest, ReleasePatternHeldThroughTheWindowKeepsThePatternLit) {
  playAndQuit(12, [](int p) { return p <= 2 ? Reaction{Pedal::None} : Reaction{Pedal::Left, 100}; });
  int held = 0;
  for (const TrialRecord& r : records) {
    if (r.pattern > 2) continue;
    ++held;
    EXPECT_EQ(r.yellowLit[0], r.pattern == 1);
    EXPECT_EQ(r.yellowLit[2], r.pattern == 2);
  }
  EXPECT_GT(held, 0);
}

TEST_F(TrialsTest, ReleaseBeforeTheLampsIsAnErrorAndTheLampsNeverLight) {
  double ready = run.enterAndReachTest();
  run.bothDownAt(ready);
  run.leftUpAt(ready + 60);  // the wait is at least 100 ms
  std::vector<TrialRecord> later;
  run.backend.actionAt(ready + 90, [&] { records.push_back(Snapshot(run.backend, State().LampPattern, 0)); });
  run.rightUpAt(ready + 500);
  // Long after any wait could have ended, no lamp has come on.
  run.backend.actionAt(ready + 4000, [&] { later.push_back(Snapshot(run.backend, State().LampPattern, 0)); });
  run.backend.setStopAt(ready + 5000);
  run.run();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].label1, "Fehler");
  EXPECT_TRUE(records[0].redLit);
  EXPECT_EQ(records[0].beeps, 1);
  EXPECT_EQ(records[0].label2, "999");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_FALSE(later[0].yellowLit[0] || later[0].yellowLit[1] || later[0].yellowLit[2]);
  EXPECT_FALSE(later[0].redLit);  // both up again: ready
  EXPECT_EQ(later[0].beeps, 1);   // the second release beeps no more
  EXPECT_EQ(later[0].trialCount, 2u);
}

TEST_F(TrialsTest, RepeatedKeyDownsAndOnePedalPressedAgainArmNothing) {
  double ready = run.enterAndReachTest();
  run.bothDownAt(ready);
  for (int i = 0; i < 20; ++i) run.backend.autoRepeatAt(ready + 40 + 25 * i, tk::VK_LCONTROL);
  run.whenLampsShow(ready + 2, [&](double onset) {
    int p = State().LampPattern;
    // Decide the trial, then lift one pedal and press it again.
    if (p == 2) {
      run.rightUpAt(onset + 200);
      run.backend.keyDownAt(onset + 400, tk::VK_RCONTROL);
    } else {
      run.leftUpAt(onset + 200);
      run.backend.keyDownAt(onset + 400, tk::VK_LCONTROL);
    }
    run.backend.actionAt(onset + 600, [&] {
      records.push_back(Snapshot(run.backend, State().LampPattern, 0));
      EXPECT_FALSE(Board().Timer1->running());
    });
    run.leftUpAt(onset + 5000);
    run.rightUpAt(onset + 5010);
    run.backend.actionAt(onset + 5100, [&] { records.push_back(Snapshot(run.backend, State().LampPattern, 0)); });
  });
  run.backend.setStopAt(ready + 12000);
  run.run();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].trialCount, 2u);  // one trial armed, no repeat armed another
  EXPECT_EQ(records[1].trialCount, 2u);  // nor did the pedal pressed again
  EXPECT_FALSE(records[1].redLit);
  EXPECT_FALSE(records[1].greenLit);
}

TEST_F(TrialsTest, PedalsHeldThroughTheStartUpArmNothingAndTheRedLampWaitsForThem) {
  // Both pedals go down before Enter and stay down through the fades and the hold.
  run.bothDownAt(1000);
  double end = run.enterAt(testrun::ProgramRun::kEntryStart, "ABCDE", "12345");
  std::vector<TrialRecord> duringHold, afterUp;
  run.backend.actionAt(end + 3000, [&] {
    duringHold.push_back(Snapshot(run.backend, State().LampPattern, 0));
    EXPECT_TRUE(State().BoardFlags.TrialArmed);
    EXPECT_FALSE(Board().Label2->Visible());
  });
  run.leftUpAt(end + 3500);
  run.rightUpAt(end + 3600);
  run.backend.actionAt(end + 3700, [&] {
    afterUp.push_back(Snapshot(run.backend, State().LampPattern, 0));
    EXPECT_FALSE(State().BoardFlags.TrialArmed);
    EXPECT_TRUE(Board().Label2->Visible());
    EXPECT_FALSE(Board().Timer1->running());
  });
  run.backend.setStopAt(end + 4000);
  run.run();
  ASSERT_EQ(duringHold.size(), 1u);
  EXPECT_TRUE(duringHold[0].redLit);
  EXPECT_EQ(duringHold[0].trialCount, 1u);
  ASSERT_EQ(afterUp.size(), 1u);
  EXPECT_FALSE(afterUp[0].redLit);
  EXPECT_EQ(afterUp[0].trialCount, 1u);
  EXPECT_EQ(afterUp[0].label2, "999");
}

TEST_F(TrialsTest, BothPedalsUpAtOnceWhileWaitingEndsTheTrialAsAnError) {
  double ready = run.enterAndReachTest();
  run.bothDownAt(ready);
  // Both up in the same moment: the first key-up already finds both up.
  run.backend.actionAt(ready + 50, [&] {
    run.backend.setPhysicalKey(tk::VK_LCONTROL, false);
    run.backend.setPhysicalKey(tk::VK_RCONTROL, false);
  });
  run.leftUpAt(ready + 50);
  run.rightUpAt(ready + 50);
  run.backend.actionAt(ready + 4000, [&] {
    records.push_back(Snapshot(run.backend, State().LampPattern, 0));
    EXPECT_FALSE(Board().Timer1->running());
    EXPECT_FALSE(Board().Timer2->running());
    EXPECT_FALSE(State().BoardFlags.TrialArmed);
  });
  run.backend.setStopAt(ready + 4500);
  run.run();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].label1, "Fehler");
  EXPECT_EQ(records[0].trialCount, 2u);
  EXPECT_EQ(records[0].beeps, 1);
  EXPECT_FALSE(records[0].yellowLit[0] || records[0].yellowLit[1] || records[0].yellowLit[2]);
  EXPECT_FALSE(records[0].greenLit);
}

TEST_F(TrialsTest, ReleaseHandledBeforeTheOnsetStampIsTooEarly) {
  double ready = run.enterAndReachTest();
  run.bothDownAt(ready);
  // The release arrives at the very moment the lamps are due: it is handled
  // while they are being painted, before the onset stamp exists.
  run.backend.actionAt(ready + 5, [&] {
    double due = static_cast<double>(Board().Timer1->due()) / 1e6;
    run.leftUpAt(due);
    run.backend.actionAt(due + 100, [&] { records.push_back(Snapshot(run.backend, State().LampPattern, 0)); });
    run.rightUpAt(due + 200);
  });
  run.backend.setStopAt(ready + 5000);
  run.run();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].label1, "Fehler");
  EXPECT_TRUE(records[0].redLit);
  EXPECT_EQ(records[0].label2, "999");
}

// The time is rounded to the nearest millisecond, an exact half to the even
// one: neither cut off nor rounded half up.
struct RoundingCase {
  const char* name;
  double afterMs;
  const char* shown;
};
void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }

class MeasuredTime : public TrialsTest, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(MeasuredTime, IsRoundedToTheNearestAndAHalfToEven) {
  double after = GetParam().afterMs;
  playAndQuit(8, [after](int p) {
    if (p == 1) return Reaction{Pedal::Left, after};
    if (p == 2) return Reaction{Pedal::Right, after};
    return Reaction{Pedal::None};
  });
  int measured = 0;
  for (const TrialRecord& r : records) {
    if (r.pattern > 2) continue;
    ++measured;
    EXPECT_EQ(r.label1, GetParam().shown) << "pattern " << r.pattern;
  }
  EXPECT_GT(measured, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasuredTime,
                         ::testing::Values(RoundingCase{"BelowHalfDown", 250.4, "250"},
                                           RoundingCase{"AboveHalfUp", 250.6, "251"},
                                           RoundingCase{"HalfToEvenDown", 250.5, "250"},
                                           RoundingCase{"HalfToEvenUp", 251.5, "252"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrialsTest, PedalsPressedWhileTheBestListShowsArmNothing) {
  double ready = run.enterAndReachTest();
  run.keyAt(ready, 'B', "b");  // the list opens at the release of B
  run.bothDownAt(ready + 200);
  bool listShown = false;
  // Longer than any wait and window together: a trial armed here would have
  // shown its lamps and been scored by now.
  run.backend.actionAt(ready + 200 + 3500 + 999 + 200, [&] {
    listShown = List().Visible();
    records.push_back(Snapshot(run.backend, State().LampPattern, 0));
    EXPECT_FALSE(Board().Timer1->running());
    EXPECT_FALSE(Board().Timer2->running());
  });
  run.leftUpAt(ready + 5200);  // closes the list
  run.rightUpAt(ready + 5300);
  run.backend.actionAt(ready + 5400, [&] { records.push_back(Snapshot(run.backend, State().LampPattern, 0)); });
  run.backend.setStopAt(ready + 6000);
  run.run();
  EXPECT_TRUE(listShown);
  ASSERT_EQ(records.size(), 2u);
  for (const TrialRecord& r : records) {
    EXPECT_EQ(r.trialCount, 1u);
    EXPECT_FALSE(r.label1Shown);
    EXPECT_FALSE(r.yellowLit[0] || r.yellowLit[1] || r.yellowLit[2]);
    EXPECT_FALSE(r.redLit);
    EXPECT_FALSE(r.greenLit);
    EXPECT_EQ(r.beeps, 0);
  }
}

// A pedal released with no trial armed (both pedals went down while the best
// list showed, so no trial was armed) is no reaction to the last trial's
// lamps: it changes nothing, the next trial runs normally, and Escape saves
// the true average.
TEST_F(TrialsTest, ReleaseWithNoTrialArmedChangesNothing) {
  double ready = run.enterAndReachTest();
  // First trial: the left pedal goes up 250 ms after the onset whatever the
  // pattern, so it is measured (pattern 1) or an error, and its pattern stays.
  run.bothDownAt(ready);
  double closed = 0;
  uint32_t totalAfterFirst = 0, countAfterFirst = 0;
  run.whenLampsShow(ready + 2, [&](double onset) {
    run.leftUpAt(onset + 250);
    run.rightUpAt(onset + 400);
    run.backend.actionAt(onset + 500, [&] {
      records.push_back(Snapshot(run.backend, State().LampPattern, 0));
      totalAfterFirst = State().TotalMs;
      countAfterFirst = State().TrialCount;
    });
    run.keyAt(onset + 600, 'B', "b");     // the list opens at the release of B
    run.bothDownAt(onset + 800);          // pressed while the list shows
    run.keyAt(onset + 1000, 'X', "x");    // another key closes the list
    closed = onset + 1000;
    run.leftUpAt(onset + 1200);           // no trial armed: nothing to judge
    run.backend.actionAt(onset + 1300, [&] { records.push_back(Snapshot(run.backend, State().LampPattern, 0)); });
    run.rightUpAt(onset + 1400);
    // The next trial starts from both pedals up, as any other.
    run.bothDownAt(onset + 1600);
    run.whenLampsShow(onset + 1602, [&](double onset2) {
      Reaction r = Expected(State().LampPattern);
      records.push_back(Snapshot(run.backend, State().LampPattern, 0));
      if (r.first == Pedal::Left) run.leftUpAt(onset2 + 250);
      if (r.first == Pedal::Right) run.rightUpAt(onset2 + 250);
      run.backend.actionAt(onset2 + 1100, [&] { records.push_back(Snapshot(run.backend, State().LampPattern, 0)); });
      run.leftUpAt(onset2 + 1200);
      run.rightUpAt(onset2 + 1210);
      run.keyAt(onset2 + 1400, tk::VK_ESCAPE);
    });
  });
  run.backend.setStopAt(ready + 15000);
  run.run();
  ASSERT_GT(closed, 0);
  ASSERT_EQ(records.size(), 4u);
  const TrialRecord& first = records[0];
  const TrialRecord& afterStray = records[1];
  EXPECT_EQ(afterStray.label1, first.label1);
  EXPECT_EQ(afterStray.label1Shown, first.label1Shown);
  EXPECT_EQ(afterStray.label2, first.label2);
  EXPECT_EQ(afterStray.trialCount, first.trialCount);
  EXPECT_EQ(afterStray.beeps, first.beeps);
  EXPECT_FALSE(afterStray.redLit);
  EXPECT_FALSE(afterStray.greenLit);
  // The second trial armed and showed its lamps.
  EXPECT_EQ(records[2].trialCount, countAfterFirst + 1);
  const TrialRecord& second = records[3];
  uint32_t total = totalAfterFirst, count = countAfterFirst + 1;
  if (second.pattern <= 2) {
    EXPECT_EQ(second.label1, "250");
    total += 250;
  } else {
    EXPECT_EQ(second.label1, "- - -");
    --count;
  }
  EXPECT_EQ(second.label2, std::to_string(total / count));
  // Escape entered the true average into the saved list.
  std::vector<bestlist::Row> rows = bestlist::FileRows(run);
  std::string want = tk::FormatZeros("000", total / count);
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const bestlist::Row& row) {
    return row.name == bestlist::Today() + "ABCDE" && row.time == want;
  })) << "no row ABCDE " << want;
}

TEST(TrialDraws, PatternsAndWaitsFollowTheirDistribution) {
  tk::RandSeed(20261231);
  std::map<int, int> patterns;
  uint32_t minWait = 100000, maxWait = 0;
  constexpr int kDraws = 280000;
  for (int i = 0; i < kDraws; ++i) {
    ++patterns[DrawLampPattern()];
    uint32_t w = DrawWaitMs();
    minWait = std::min(minWait, w);
    maxWait = std::max(maxWait, w);
  }
  ASSERT_EQ(patterns.size(), 7u);
  for (int p = 1; p <= 7; ++p) {
    double share = static_cast<double>(patterns[p]) / kDraws;
    double expected = p <= 2 ? 9.0 / 28 : 1.0 / 14;
    EXPECT_NEAR(share, expected, 0.005) << "pattern " << p;
  }
  EXPECT_EQ(minWait, 100u);
  EXPECT_EQ(maxWait, 3500u);
}

}  // namespace
