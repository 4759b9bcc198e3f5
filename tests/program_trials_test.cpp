// The reaction trials, played through the whole program on the headless
// backend: real entry, real fades, and pedals pressed and released in a story
// that runs in time order, the program taking turns with the test.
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
using testrun::Pedal;
using testrun::Policy;
using testrun::Reaction;
using testrun::State;
using testrun::TrialSeen;

Reaction Expected(int pattern) {
  if (pattern == 1) return {Pedal::Left, 250};
  if (pattern == 2) return {Pedal::Right, 250};
  return {Pedal::None};
}

// A board in its test phase, reached by a real entry.
class TrialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.start();
    run.advanceTo(ProgramRun::kEntryStart);
    run.enterAndReachTestNow();
  }
  void play(int n, const Policy& policy) {
    for (int i = 0; i < n; ++i) records.push_back(run.playTrial(policy));
  }
  ProgramRun run;
  std::vector<TrialSeen> records;
};

TEST_F(TrialsTest, ExpectedReleaseIsMeasuredAndHoldPatternsPassUncounted) {
  play(20, Expected);
  uint32_t total = 999, count = 1;
  int measured = 0;
  for (const TrialSeen& r : records) {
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
  play(30, Expected);
  const std::map<int, std::array<bool, 3>> lamps = {{1, {true, false, false}}, {2, {false, false, true}},
                                                    {3, {false, true, false}}, {4, {true, true, false}},
                                                    {5, {false, true, true}},  {6, {true, false, true}},
                                                    {7, {true, true, true}}};
  std::set<int> seen;
  for (const TrialSeen& r : records) {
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
  play(12, GetParam().policy);
  int errors = 0;
  for (const TrialSeen& r : records) {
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
  play(12, [](int p) { return p <= 2 ? Reaction{Pedal::None} : Reaction{Pedal::Left, 100}; });
  int held = 0;
  for (const TrialSeen& r : records) {
    if (r.pattern > 2) continue;
    ++held;
    EXPECT_EQ(r.yellowLit[0], r.pattern == 1);
    EXPECT_EQ(r.yellowLit[2], r.pattern == 2);
  }
  EXPECT_GT(held, 0);
}

TEST_F(TrialsTest, ReleaseBeforeTheLampsIsAnErrorAndTheLampsNeverLight) {
  run.pressBothPedals();
  run.advanceBy(60);  // the wait is at least 100 ms
  run.releaseLeft();
  run.advanceBy(30);
  TrialSeen early = run.look();
  EXPECT_EQ(early.label1, "Fehler");
  EXPECT_TRUE(early.redLit);
  EXPECT_EQ(early.beeps, 1);
  EXPECT_EQ(early.label2, "999");

  run.advanceBy(410);
  run.releaseRight();
  // Long after any wait could have ended, no lamp has come on.
  run.advanceBy(3500);
  TrialSeen later = run.look();
  EXPECT_FALSE(later.yellowLit[0] || later.yellowLit[1] || later.yellowLit[2]);
  EXPECT_FALSE(later.redLit);  // both up again: ready
  EXPECT_EQ(later.beeps, 1);   // the second release beeps no more
  EXPECT_EQ(later.trialCount, 2u);
}

TEST_F(TrialsTest, RepeatedKeyDownsAndOnePedalPressedAgainArmNothing) {
  double start = run.now();
  run.pressBothPedals();
  // The keyboard repeats the held pedal while the trial waits.
  for (int i = 0; i < 20; ++i) run.backend.autoRepeatAt(start + 40 + 25 * i, tk::VK_LCONTROL);
  ASSERT_TRUE(run.advanceToOnset());
  double onset = run.onsetMs();
  // Decide the trial with the pedal asked for, then press that pedal again.
  int vk = State().LampPattern == 2 ? tk::VK_RCONTROL : tk::VK_LCONTROL;
  run.advanceTo(onset + 200);
  run.backend.keyUpAt(run.now(), vk);
  run.advanceTo(onset + 400);
  run.backend.keyDownAt(run.now(), vk);
  run.advanceTo(onset + 600);
  EXPECT_EQ(State().TrialCount, 2u);  // one trial armed, no repeat armed another
  EXPECT_FALSE(Board().Timer1->running());

  run.advanceTo(onset + 5000);
  run.releaseLeft();
  run.advanceBy(10);
  run.releaseRight();
  run.advanceBy(90);
  TrialSeen r = run.look();
  EXPECT_EQ(r.trialCount, 2u);  // nor did the pedal pressed again
  EXPECT_FALSE(r.redLit);
  EXPECT_FALSE(r.greenLit);
}

TEST(TrialsStartUp, PedalsHeldThroughTheStartUpArmNothingAndTheRedLampWaitsForThem) {
  ProgramRun run;
  run.start();
  // Both pedals go down before Enter and stay down through the fades and the hold.
  run.advanceTo(1000);
  run.pressBothPedals();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ABCDE", "12345");
  const double end = run.now();
  run.advanceTo(end + 3000);
  TrialSeen hold = run.look();
  EXPECT_TRUE(hold.redLit);
  EXPECT_EQ(hold.trialCount, 1u);
  EXPECT_TRUE(State().BoardFlags.TrialArmed);
  EXPECT_FALSE(Board().Label2->Visible());

  run.advanceTo(end + 3500);
  run.releaseLeft();
  run.advanceTo(end + 3600);
  run.releaseRight();
  run.advanceTo(end + 3700);
  TrialSeen up = run.look();
  EXPECT_FALSE(up.redLit);
  EXPECT_EQ(up.trialCount, 1u);
  EXPECT_EQ(up.label2, "999");
  EXPECT_FALSE(State().BoardFlags.TrialArmed);
  EXPECT_TRUE(Board().Label2->Visible());
  EXPECT_FALSE(Board().Timer1->running());
}

TEST_F(TrialsTest, BothPedalsUpAtOnceWhileWaitingEndsTheTrialAsAnError) {
  run.pressBothPedals();
  run.advanceBy(50);
  // Both up in the same moment: the first key-up already finds both up.
  run.backend.setPhysicalKey(tk::VK_LCONTROL, false);
  run.backend.setPhysicalKey(tk::VK_RCONTROL, false);
  run.releaseLeft();
  run.releaseRight();
  run.advanceBy(3950);
  TrialSeen r = run.look();
  EXPECT_FALSE(Board().Timer1->running());
  EXPECT_FALSE(Board().Timer2->running());
  EXPECT_FALSE(State().BoardFlags.TrialArmed);
  EXPECT_EQ(r.label1, "Fehler");
  EXPECT_EQ(r.trialCount, 2u);
  EXPECT_EQ(r.beeps, 1);
  EXPECT_FALSE(r.yellowLit[0] || r.yellowLit[1] || r.yellowLit[2]);
  EXPECT_FALSE(r.greenLit);
}

TEST_F(TrialsTest, ReleaseHandledBeforeTheOnsetStampIsTooEarly) {
  run.pressBothPedals();
  run.advanceBy(5);
  // The release arrives at the very moment the lamps are due: it is handled
  // while they are being painted, before the onset stamp exists.
  double due = static_cast<double>(Board().Timer1->due()) / 1e6;
  run.backend.keyUpAt(due, tk::VK_LCONTROL);
  run.advanceTo(due + 100);
  TrialSeen r = run.look();
  EXPECT_EQ(r.label1, "Fehler");
  EXPECT_TRUE(r.redLit);
  EXPECT_EQ(r.label2, "999");
  run.advanceTo(due + 200);
  run.releaseRight();
}

// The lamps count as painted once the display shows them: the onset stamp is
// the display's time of the refresh that showed them (the headless display
// refreshes at 60 Hz), never the moment they were handed over.
TEST_F(TrialsTest, OnsetIsTheRefreshThatShowedTheLamps) {
  constexpr int64_t period = tk::HeadlessBackend::kFramePeriodNs;
  for (int trial = 0; trial < 3; ++trial) {
    run.pressBothPedals();
    run.advanceBy(5);
    int64_t due = Board().Timer1->due();
    ASSERT_TRUE(run.advanceToOnset());
    EXPECT_EQ(State().OnsetStamp % period, 0) << "not on a refresh: " << State().OnsetStamp;
    EXPECT_GT(State().OnsetStamp, due);
    EXPECT_LE(State().OnsetStamp, due + period);
    EXPECT_EQ(State().OnsetTiming, tk::FrameTiming::Flip);
    run.advanceBy(1100);
    run.releaseLeft();
    run.releaseRight();
    run.advanceBy(300);
  }
}

// A release after the lamps were handed to the display but before it showed
// them cannot be a reaction to them.
TEST_F(TrialsTest, ReleaseBeforeTheDisplayShowsTheLampsIsTooEarly) {
  constexpr int64_t period = tk::HeadlessBackend::kFramePeriodNs;
  // A trial whose lamps ask for a release, so that only its timing can make
  // the release an error.
  for (;;) {
    run.pressBothPedals();
    run.advanceBy(5);
    if (State().LampPattern <= 2) break;
    run.advanceBy(4000);
    run.releaseLeft();
    run.releaseRight();
    run.advanceBy(300);
  }
  int asked = State().LampPattern == 1 ? tk::VK_LCONTROL : tk::VK_RCONTROL;
  int other = asked == tk::VK_LCONTROL ? tk::VK_RCONTROL : tk::VK_LCONTROL;
  int64_t due = Board().Timer1->due();
  int64_t refresh = (due / period + 1) * period;
  double between = static_cast<double>(due + refresh) / 2e6;
  run.backend.keyUpAt(between, asked);
  run.advanceTo(between + 100);
  TrialSeen r = run.look();
  EXPECT_EQ(r.label1, "Fehler");
  EXPECT_TRUE(r.redLit);
  EXPECT_EQ(r.label2, "999");
  run.advanceTo(between + 200);
  run.backend.keyUpAt(run.now(), other);
}

// The response window counts from the onset stamp, so the wait for the
// display never shortens it: 995 ms after the lamps appeared is a hit.
TEST_F(TrialsTest, ResponseWindowRunsFromTheOnsetStamp) {
  play(10, [](int p) {
    if (p == 1) return Reaction{Pedal::Left, 995};
    if (p == 2) return Reaction{Pedal::Right, 995};
    return Reaction{Pedal::None};
  });
  int measured = 0;
  for (const TrialSeen& r : records) {
    if (r.pattern > 2) continue;
    ++measured;
    EXPECT_EQ(r.label1, "995") << "pattern " << r.pattern << " after a wait of " << r.waitMs;
    EXPECT_TRUE(r.greenLit);
  }
  EXPECT_GT(measured, 0);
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
  play(8, [after](int p) {
    if (p == 1) return Reaction{Pedal::Left, after};
    if (p == 2) return Reaction{Pedal::Right, after};
    return Reaction{Pedal::None};
  });
  int measured = 0;
  for (const TrialSeen& r : records) {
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

// The response window's tick can come late (a busy machine, the emulator's
// timers). A release is judged by its measured time all the same: past
// 999 ms it is a miss, whatever the timer did.
struct LateCase {
  const char* name;
  double afterMs;
  const char* shown;
  TrialOutcome outcome;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class DecidedTrials : public TrialReport {
 public:
  void trialDecided(const DecidedTrial& trial) override { trials.push_back(trial); }
  std::vector<DecidedTrial> trials;
};

class ReleaseWithTheWindowsTickHeldBack : public TrialsTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(ReleaseWithTheWindowsTickHeldBack, IsJudgedByItsMeasuredTime) {
  const LateCase& c = GetParam();
  DecidedTrials decided;
  Board().reportTrialsTo(&decided);
  // Hold patterns pass until one asks for a release.
  for (int i = 0; i < 40 && State().LampPattern != 1 && State().LampPattern != 2; ++i) {
    if (i > 0) {
      run.advanceBy(1100);
      run.liftBothPedals();
    }
    run.pressBothPedals();
    ASSERT_TRUE(run.advanceToOnset());
  }
  const int pattern = State().LampPattern;
  ASSERT_TRUE(pattern == 1 || pattern == 2);
  const uint32_t total = State().TotalMs, count = State().TrialCount;
  const int beeps = run.backend.beeps();
  const size_t before = decided.trials.size();
  const double onset = run.onsetMs();
  Board().Timer2->setInterval(3000);  // the tick is held back past the release
  run.advanceTo(onset + c.afterMs);
  if (pattern == 1)
    run.releaseLeft();
  else
    run.releaseRight();
  run.advanceTo(onset + c.afterMs + 10);
  EXPECT_EQ(State().Display, c.shown);
  EXPECT_FALSE(Board().Timer2->running());
  const bool hit = c.outcome == TrialOutcome::Hit;
  EXPECT_EQ(State().GreenLit, hit);
  EXPECT_EQ(State().RedLit, !hit);
  EXPECT_EQ(State().TrialCount, count);
  EXPECT_EQ(State().TotalMs, total + 999u);  // a hit of 999 ms, or an error's 999
  EXPECT_EQ(run.backend.beeps(), beeps + (hit ? 0 : 1));
  ASSERT_EQ(decided.trials.size(), before + 1);
  EXPECT_EQ(decided.trials.back().outcome, c.outcome);
  EXPECT_EQ(decided.trials.back().reactionUs.has_value(), hit);
  // The held-back tick, when it comes, finds the trial decided.
  run.advanceTo(onset + 3500);
  EXPECT_EQ(run.backend.beeps(), beeps + (hit ? 0 : 1));
  EXPECT_EQ(decided.trials.size(), before + 1);
  run.liftBothPedals();
  Board().reportTrialsTo(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseWithTheWindowsTickHeldBack,
                         ::testing::Values(LateCase{"JustInsideIsAHit", 999.4, "999", TrialOutcome::Hit},
                                           LateCase{"RoundedPastTheWindowIsAMiss", 999.6, "Fehler",
                                                    TrialOutcome::Miss},
                                           LateCase{"WellPastTheWindowIsAMiss", 1005, "Fehler", TrialOutcome::Miss}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another window takes the keyboard while both pedals are down; the pedals
// are lifted there (no key event reaches the board) and the player comes
// back. A trial still undecided then is void: no score, no record line. The
// board is ready again, all lamps out, and the next trial plays normally.
// What happened while the keyboard was away stays: a window that ran out
// then was decided then.
enum class Away { BeforeTheLamps, UnderTheLamps, AfterTheDecision, PastTheWindow };
struct FocusCase {
  const char* name;
  Away away;
  bool pedalsHeldAtReturn;  // pressed again (or held) while away
  bool voided;
};
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class KeyboardAwayMidTrial : public TrialsTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(KeyboardAwayMidTrial, VoidsAnUndecidedTrialAndReadiesTheBoard) {
  const FocusCase& c = GetParam();
  DecidedTrials decided;
  Board().reportTrialsTo(&decided);
  const uint32_t total = State().TotalMs, count = State().TrialCount, average = State().CurrentAverage;
  const int beeps = run.backend.beeps();
  run.pressBothPedals();
  double awayAt = run.now() + 50;  // every wait is 100 ms at the least
  if (c.away != Away::BeforeTheLamps) {
    ASSERT_TRUE(run.advanceToOnset());
    const int pattern = State().LampPattern;
    awayAt = run.onsetMs() + 100;
    if (c.away == Away::AfterTheDecision) {
      run.advanceTo(awayAt);
      if (pattern == 1) run.releaseLeft();
      if (pattern == 2) run.releaseRight();
      awayAt = run.onsetMs() + 1100;  // a hold pattern passes at the window's end
    }
  }
  run.advanceTo(awayAt);
  ASSERT_EQ(State().TrialCount, count + 1);
  // The keyboard is elsewhere: the pedals go up without a word to the board.
  run.backend.setPhysicalKey(tk::VK_LCONTROL, c.pedalsHeldAtReturn);
  run.backend.setPhysicalKey(tk::VK_RCONTROL, c.pedalsHeldAtReturn);
  const double back = awayAt + (c.away == Away::PastTheWindow ? 1500 : 30);
  run.backend.focusGainedAt(back);
  run.advanceTo(back + 10);
  const bool yellow = State().YellowLit[0] || State().YellowLit[1] || State().YellowLit[2];
  EXPECT_FALSE(yellow || State().GreenLit || State().RedLit) << "a lamp of the old trial is still lit";
  EXPECT_FALSE(Board().gruen->Visible());
  EXPECT_FALSE(Board().Timer1->running());
  EXPECT_FALSE(Board().Timer2->running());
  if (c.voided) {
    EXPECT_EQ(State().TrialCount, count);
    EXPECT_EQ(State().TotalMs, total);
    EXPECT_EQ(State().CurrentAverage, average);
    EXPECT_EQ(decided.trials.size(), 0u);
    EXPECT_EQ(run.backend.beeps(), beeps);
  } else {
    EXPECT_EQ(decided.trials.size(), 1u);
  }
  if (c.pedalsHeldAtReturn) {
    // Held pedals arm nothing: the next trial starts from both up.
    EXPECT_TRUE(State().BoardFlags.TrialArmed);
    run.advanceBy(2000);
    EXPECT_FALSE(State().BoardFlags.WaitingForLamps);
    run.liftBothPedals();
  }
  EXPECT_FALSE(State().BoardFlags.TrialArmed) << "the board is not ready";
  const size_t before = decided.trials.size();
  const uint32_t countBefore = State().TrialCount;
  TrialSeen next = run.playTrial(Expected);
  ASSERT_EQ(decided.trials.size(), before + 1);
  if (next.pattern <= 2) {
    EXPECT_EQ(next.label1, "250");
    EXPECT_EQ(decided.trials.back().outcome, TrialOutcome::Hit);
    EXPECT_EQ(State().TrialCount, countBefore + 1);
  } else {
    EXPECT_EQ(next.label1, "- - -");
    EXPECT_EQ(decided.trials.back().outcome, TrialOutcome::HoldPassed);
    EXPECT_EQ(State().TrialCount, countBefore);
  }
  Board().reportTrialsTo(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardAwayMidTrial,
    ::testing::Values(FocusCase{"BeforeTheLampsPedalsUp", Away::BeforeTheLamps, false, true},
                      FocusCase{"BeforeTheLampsPedalsHeld", Away::BeforeTheLamps, true, true},
                      FocusCase{"UnderTheLampsPedalsUp", Away::UnderTheLamps, false, true},
                      FocusCase{"UnderTheLampsPedalsHeld", Away::UnderTheLamps, true, true},
                      FocusCase{"AfterTheDecisionPedalsUp", Away::AfterTheDecision, false, false},
                      FocusCase{"WindowRanOutWhileAwayStaysDecided", Away::PastTheWindow, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrialsTest, PedalsPressedWhileTheBestListShowsArmNothing) {
  run.tapKey('B', "b");  // the list opens at the release of B
  run.advanceBy(200);
  run.pressBothPedals();
  // Longer than any wait and window together: a trial armed here would have
  // shown its lamps and been scored by now.
  run.advanceBy(3500 + 999 + 200);
  EXPECT_TRUE(List().Visible());
  EXPECT_FALSE(Board().Timer1->running());
  EXPECT_FALSE(Board().Timer2->running());
  records.push_back(run.look());
  run.releaseLeft();  // closes the list
  run.advanceBy(100);
  run.releaseRight();
  run.advanceBy(100);
  records.push_back(run.look());
  for (const TrialSeen& r : records) {
    EXPECT_EQ(r.trialCount, 1u);
    EXPECT_FALSE(r.label1Shown);
    EXPECT_FALSE(r.yellowLit[0] || r.yellowLit[1] || r.yellowLit[2]);
    EXPECT_FALSE(r.redLit);
    EXPECT_FALSE(r.greenLit);
    EXPECT_EQ(r.beeps, 0);
  }
}

// Both pedals pressed in the very moment a key closes the list (queued in
// the same poll): the board is active again once the list has closed, so
// the press arms a trial as any press on the ready board does.
TEST_F(TrialsTest, PedalsPressedRightBehindTheListsClosingKeyArmATrial) {
  run.tapKey('B', "b");
  run.advanceBy(200);
  ASSERT_TRUE(List().Visible());
  double closing = run.now() + 20;
  run.tapKey('X', "x");  // released at closing
  run.backend.keyDownAt(closing, tk::VK_LCONTROL);
  run.backend.keyDownAt(closing, tk::VK_RCONTROL);
  run.advanceTo(closing + 5);
  EXPECT_FALSE(List().Visible());
  EXPECT_TRUE(State().BoardFlags.WaitingForLamps);
  EXPECT_TRUE(Board().Timer1->running());
  EXPECT_EQ(State().TrialCount, 2u);
  ASSERT_TRUE(run.advanceToOnset());
  run.releaseLeft();
  run.releaseRight();
  run.advanceBy(1200);
}

// A pedal released with no trial armed (both pedals went down while the best
// list showed, so no trial was armed) is no reaction to the last trial's
// lamps: it changes nothing, the next trial runs normally, and Escape saves
// the true average.
TEST_F(TrialsTest, ReleaseWithNoTrialArmedChangesNothing) {
  // The left pedal goes up 250 ms after the onset whatever the pattern: the
  // trial is measured (pattern 1) or an error, and its pattern stays set.
  TrialSeen first = run.playTrial([](int) { return Reaction{Pedal::Left, 250}; });
  uint32_t total = State().TotalMs, count = State().TrialCount;

  run.tapKey('B', "b");  // the list opens
  run.advanceBy(200);
  ASSERT_TRUE(List().Visible());
  run.pressBothPedals();  // while the list shows: no trial
  run.advanceBy(200);
  run.tapKey('X', "x");  // another key closes the list
  run.advanceBy(200);
  ASSERT_FALSE(List().Visible());

  run.releaseLeft();  // nothing to judge
  run.advanceBy(100);
  TrialSeen stray = run.look();
  EXPECT_EQ(stray.label1, first.label1);
  EXPECT_EQ(stray.label1Shown, first.label1Shown);
  EXPECT_EQ(stray.label2, first.label2);
  EXPECT_EQ(stray.trialCount, first.trialCount);
  EXPECT_EQ(stray.beeps, first.beeps);
  EXPECT_FALSE(stray.redLit);
  EXPECT_FALSE(stray.greenLit);
  EXPECT_EQ(State().TotalMs, total);
  run.releaseRight();
  run.advanceBy(200);

  // The next trial starts from both pedals up, as any other.
  TrialSeen second = run.playTrial(Expected);
  ++count;
  if (second.pattern <= 2) {
    EXPECT_EQ(second.label1, "250");
    total += 250;
  } else {
    EXPECT_EQ(second.label1, "- - -");
    --count;
  }
  EXPECT_EQ(second.trialCount, count);
  EXPECT_EQ(second.label2, std::to_string(total / count));

  // Escape enters the true average into the saved list. An average of 999
  // is no better than the list's rows and is not entered, so the run plays on
  // until a trial is measured (which patterns come depends on the clock).
  while (total / count >= 999) {
    TrialSeen more = run.playTrial(Expected);
    if (more.pattern <= 2) {
      ++count;
      total += 250;
    }
  }
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  std::vector<bestlist::Row> rows = bestlist::FileRows(run);
  std::string want = tk::formatZeros("000", total / count);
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
