// The trial's rules as a table, without a form: a state, one event, and the
// new state with what the form is told to do (timers, beep, report).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "board/trial_rules.h"
#include "tests/trial_rules_support.h"

namespace {

using trial::Side;
using trial::Step;
using trial::TimerOrder;

using trialfix::AfterOnset;
using trialfix::Armed;
using trialfix::kFrequency;
using trialfix::kOnset;
using trialfix::Lit;
using trialfix::LitUnstamped;
using trialfix::Ready;

// Green is lit and the left lamp still burns here, since a decision by one pedal leaves the yellow
// lamps on. Rows starting from this state show that a later event adds nothing to the count or the
// total.
BoardState AfterHit() { return trial::Release(Lit(1), Side::Left, AfterOnset(250), kFrequency).state; }
// The release comes while the trial is only armed, so the state has red lit and no yellow lamp,
// unlike an error made under the lamps.
BoardState AfterError() { return trial::Release(Armed(1), Side::Left, kOnset, kFrequency).state; }
// The passed hold has already been taken off the count, so the row that brings the keyboard back
// from here expects a count change of 0, not another -1.
BoardState AfterHoldPassed() { return trial::WindowEnd(Lit(5)).state; }

// Side and time are captured by value because the returned function runs long after this call has
// ended. The time is measured from the onset stamp even for states that have no stamp yet; those
// rows expect an early release whatever the number is.
std::function<Step(BoardState)> ReleaseAt(Side side, double ms) {
  return [=](BoardState s) { return trial::Release(std::move(s), side, AfterOnset(ms), kFrequency); };
}
// The table holds functions that take a state and nothing else, so these wrappers fix the other
// arguments. The release stamp is left out here because no row checks it.
Step BothUp(BoardState s) { return trial::BothUp(std::move(s)); }
Step WindowEnd(BoardState s) { return trial::WindowEnd(std::move(s)); }
// The flag says whether the pedals are up on return. With true the board comes back unlocked, with
// false TrialArmed stays set until they are released.
Step BackPedalsUp(BoardState s) { return trial::KeyboardBack(std::move(s), true); }
Step BackPedalsDown(BoardState s) { return trial::KeyboardBack(std::move(s), false); }
// Meant for a board that is armed already: the row expects no second count and both timers left as
// they are.
Step ArmAgain(BoardState s) { return trial::Arm(std::move(s), 3, 200); }

// Rows fill this by position, and neighbouring members share types, so a swapped pair still
// compiles. {Hit, "250", false, true, 1, 0, 250, Stop, Stop, false, true, false} reads: green on,
// red off, left lamp lit, count unchanged, 250 ms added, both timers stopped, no beep, still
// armed, window closed.
struct Expect {
  std::optional<TrialOutcome> decided;
  const char* display;  // nullptr: as before
  bool red, green;
  int yellow;  // lit lamps, bit 0 left .. bit 2 right
  // Measured against the given state, in which an armed trial is already counted. A decision
  // therefore gives 0, while a voided trial or a passed hold gives -1.
  int countDelta;
  // Every error row adds 999, a hit adds its rounded milliseconds, and a passed hold or a void
  // adds nothing.
  int totalDelta;
  TimerOrder lampTimer, windowTimer;
  bool beep;
  // A decision alone does not clear it: after a hit or a one-pedal error it is still true, and it
  // falls once both pedals are up.
  bool armed;  // TrialArmed after the step
  bool windowOpen;
};

struct RuleCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // A function rather than a state, so each test builds its own starting state when it runs.
  std::function<BoardState()> given;
  std::function<Step(BoardState)> event;
  Expect expect;
};
// GoogleTest finds this through the namespace of RuleCase, so it has to stay beside the type.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Packs the three lamps into one number to compare: left and right lit gives 1 + 4 = 5.
int YellowBits(const BoardState& s) {
  return (s.YellowLit[0] ? 1 : 0) | (s.YellowLit[1] ? 2 : 0) | (s.YellowLit[2] ? 4 : 0);
}

class TrialRules : public ::testing::TestWithParam<RuleCase> {};

// A row that decides must leave TrialCount above zero, because the average check divides by it. A
// passed hold takes its own trial off the count, so its given state needs an earlier counted
// trial.
TEST_P(TrialRules, GiveTheNewStateAndWhatToDo) {
  const RuleCase& c = GetParam();
  // Kept unchanged, as the event works on a copy; the count, total, display and average are
  // compared with it afterwards.
  const BoardState before = c.given();
  const Step step = c.event(before);
  const BoardState& s = step.state;
  const Expect& e = c.expect;
  EXPECT_EQ(step.decided.has_value(), e.decided.has_value());
  // The check above reports a mismatch but does not stop the test, so both sides are tested again
  // before either is dereferenced.
  if (step.decided && e.decided) {
    EXPECT_EQ(step.decided->outcome, *e.decided);
  }
  // The null case is sorted out first, since a std::string must not be built from a null pointer.
  EXPECT_EQ(s.Display, e.display ? std::string(e.display) : before.Display);
  EXPECT_EQ(s.RedLit, e.red);
  EXPECT_EQ(s.GreenLit, e.green);
  EXPECT_EQ(YellowBits(s), e.yellow);
  // Each side becomes an int before the subtraction, so a trial taken back reads as -1 and cannot
  // wrap round.
  EXPECT_EQ(static_cast<int>(s.TrialCount) - static_cast<int>(before.TrialCount), e.countDelta);
  EXPECT_EQ(static_cast<int>(s.TotalMs) - static_cast<int>(before.TotalMs), e.totalDelta);
  // The average shown changes only with a decision (the arming counts a
  // trial already, the void takes it back).
  EXPECT_EQ(s.CurrentAverage, step.decided ? s.TotalMs / s.TrialCount : before.CurrentAverage);
  EXPECT_EQ(step.lampTimer, e.lampTimer);
  EXPECT_EQ(step.windowTimer, e.windowTimer);
  EXPECT_EQ(step.beep, e.beep);
  EXPECT_EQ(s.BoardFlags.TrialArmed, e.armed);
  EXPECT_EQ(s.ResponseWindowOpen, e.windowOpen);
  // A decided trial is shown as decided, and its report says what was shown.
  if (step.decided) {
    EXPECT_FALSE(trial::Undecided(s));
    EXPECT_EQ(step.decided->shown, s.Display);
    EXPECT_EQ(step.decided->average, s.CurrentAverage);
    // An early release came before any onset; every other trial says how
    // its onset was stamped.
    if (step.decided->outcome == TrialOutcome::Early) {
      EXPECT_FALSE(step.decided->onset.has_value());
    } else {
      EXPECT_EQ(step.decided->onset, s.OnsetTiming);
    }
  }
}

// Keep differs from Stop: a hold passed at the window's end leaves the lamp timer alone, while a
// miss at the same moment orders both timers stopped.
constexpr auto K = TimerOrder::Keep;
constexpr auto Start = TimerOrder::Start;
constexpr auto Stop = TimerOrder::Stop;
const auto Early = TrialOutcome::Early;
const auto Hit = TrialOutcome::Hit;
const auto Miss = TrialOutcome::Miss;
const auto Wrong = TrialOutcome::WrongPedal;
const auto Broken = TrialOutcome::HoldBroken;
const auto Passed = TrialOutcome::HoldPassed;
const std::nullopt_t None = std::nullopt;

// The release times probe the rounding to whole milliseconds. A half goes to the even neighbour,
// so 250.5 gives 250 and 251.5 gives 252. At the window's end 999.4 rounds to 999 and is still a
// hit, while 999.6 would round to 1000 and counts as a miss, adding 999.
INSTANTIATE_TEST_SUITE_P(
    Table, TrialRules,
    ::testing::Values(
        // Arming.
        RuleCase{"ArmOnTheReadyBoard", Ready, [](BoardState s) { return trial::Arm(s, 2, 700); },
                 {None, nullptr, false, false, 0, 1, 0, Start, K, false, true, false}},
        RuleCase{"ArmWhileArmedIsNothing", [] { return Armed(1); }, ArmAgain,
                 {None, nullptr, false, false, 0, 0, 0, K, K, false, true, false}},
        // The onset.
        RuleCase{"OnsetLightsThePatternAndOpensTheWindow", [] { return Armed(4); },
                 [](BoardState s) { return trial::Onset(s); },
                 {None, nullptr, false, false, 3, 0, 0, Stop, Start, false, true, true}},
        // Releases.
        RuleCase{"ReleaseBeforeTheLampsIsEarly", [] { return Armed(1); }, ReleaseAt(Side::Left, 0),
                 {Early, "Fehler", true, false, 0, 0, 999, Stop, Stop, true, true, false}},
        RuleCase{"ReleaseBeforeTheStampIsEarly", [] { return LitUnstamped(1); }, ReleaseAt(Side::Left, 100),
                 {Early, "Fehler", true, false, 1, 0, 999, Stop, Stop, true, true, false}},
        RuleCase{"AskedReleaseIsMeasured", [] { return Lit(1); }, ReleaseAt(Side::Left, 250),
                 {Hit, "250", false, true, 1, 0, 250, Stop, Stop, false, true, false}},
        RuleCase{"AskedRightReleaseIsMeasured", [] { return Lit(2); }, ReleaseAt(Side::Right, 312.4),
                 {Hit, "312", false, true, 4, 0, 312, Stop, Stop, false, true, false}},
        RuleCase{"ATieRoundsToEvenDown", [] { return Lit(1); }, ReleaseAt(Side::Left, 250.5),
                 {Hit, "250", false, true, 1, 0, 250, Stop, Stop, false, true, false}},
        RuleCase{"ATieRoundsToEvenUp", [] { return Lit(1); }, ReleaseAt(Side::Left, 251.5),
                 {Hit, "252", false, true, 1, 0, 252, Stop, Stop, false, true, false}},
        RuleCase{"JustInsideTheWindowIsAHit", [] { return Lit(1); }, ReleaseAt(Side::Left, 999.4),
                 {Hit, "999", false, true, 1, 0, 999, Stop, Stop, false, true, false}},
        RuleCase{"MeasuredPastTheWindowIsAMiss", [] { return Lit(1); }, ReleaseAt(Side::Left, 999.6),
                 {Miss, "Fehler", true, false, 1, 0, 999, Stop, Stop, true, true, false}},
        RuleCase{"WellPastTheWindowIsAMiss", [] { return Lit(2); }, ReleaseAt(Side::Right, 1005),
                 {Miss, "Fehler", true, false, 4, 0, 999, Stop, Stop, true, true, false}},
        RuleCase{"TheOtherPedalIsWrong", [] { return Lit(1); }, ReleaseAt(Side::Right, 250),
                 {Wrong, "Fehler", true, false, 1, 0, 999, Stop, Stop, true, true, false}},
        RuleCase{"AReleaseUnderAHoldPatternBreaksIt", [] { return Lit(6); }, ReleaseAt(Side::Left, 250),
                 {Broken, "Fehler", true, false, 5, 0, 999, Stop, Stop, true, true, false}},
        RuleCase{"AReleaseAfterTheDecisionIsNothing", AfterHit, ReleaseAt(Side::Right, 400),
                 {None, nullptr, false, true, 1, 0, 0, K, K, false, true, false}},
        RuleCase{"AReleaseAfterAnErrorIsNothing", AfterError, ReleaseAt(Side::Right, 400),
                 {None, nullptr, true, false, 0, 0, 0, K, K, false, true, false}},
        RuleCase{"AReleaseWithNoTrialArmedIsNothing", Ready, ReleaseAt(Side::Left, 250),
                 {None, nullptr, false, false, 0, 0, 0, K, K, false, false, false}},
        // Both pedals up.
        RuleCase{"BothUpBeforeTheLampsIsEarlyAndReady", [] { return Armed(3); }, BothUp,
                 {Early, "Fehler", false, false, 0, 0, 999, Stop, Stop, true, false, false}},
        RuleCase{"BothUpUnderAReleasePatternIsWrong", [] { return Lit(2); }, BothUp,
                 {Wrong, "Fehler", false, false, 0, 0, 999, Stop, Stop, true, false, false}},
        RuleCase{"BothUpAfterAHitPutsTheLampsOut", AfterHit, BothUp,
                 {None, nullptr, false, false, 0, 0, 0, K, K, false, false, false}},
        RuleCase{"BothUpBeforeTheBoardIsReadyKeepsItLocked",
                 [] {
                   // Default values apart from the phase. Both pedals up normally clears
                   // TrialArmed, but in this phase the row expects it to stay set.
                   BoardState s;
                   s.Phase = 2;
                   return s;
                 },
                 BothUp, {None, nullptr, false, false, 0, 0, 0, K, K, false, true, false}},
        // The window's end.
        RuleCase{"AHoldPatternHeldThroughPassesUncounted", [] { return Lit(7); }, WindowEnd,
                 {Passed, "- - -", false, true, 7, -1, 0, K, Stop, false, true, false}},
        RuleCase{"NoReleaseUnderAReleasePatternIsAMiss", [] { return Lit(1); }, WindowEnd,
                 {Miss, "Fehler", true, false, 1, 0, 999, Stop, Stop, true, true, false}},
        // The keyboard back from another window.
        RuleCase{"BackBeforeTheLampsVoidsTheTrial", [] { return Armed(1); }, BackPedalsUp,
                 {None, nullptr, false, false, 0, -1, 0, Stop, Stop, false, false, false}},
        RuleCase{"BackUnderTheLampsVoidsTheTrial", [] { return Lit(5); }, BackPedalsUp,
                 {None, nullptr, false, false, 0, -1, 0, Stop, Stop, false, false, false}},
        RuleCase{"BackWithPedalsDownVoidsAndWaitsForThemUp", [] { return Lit(1); }, BackPedalsDown,
                 {None, nullptr, false, false, 0, -1, 0, Stop, Stop, false, true, false}},
        RuleCase{"BackAfterAHitKeepsItAndPutsTheLampsOut", AfterHit, BackPedalsUp,
                 {None, nullptr, false, false, 0, 0, 0, K, K, false, false, false}},
        RuleCase{"BackAfterAPassedHoldPutsTheLampsOut", AfterHoldPassed, BackPedalsUp,
                 {None, nullptr, false, false, 0, 0, 0, K, K, false, false, false}},
        RuleCase{"BackToAReadyBoardWithPedalsDownLocksIt", Ready, BackPedalsDown,
                 {None, nullptr, false, false, 0, 0, 0, K, K, false, true, false}},
        RuleCase{"BackWhileTheListShowsIsNothing",
                 [] {
                   // The same event voids a lit trial when the list is hidden. With this flag set,
                   // the lamp, the count and the open window must all survive.
                   BoardState s = Lit(1);
                   s.BestListShown = true;
                   return s;
                 },
                 BackPedalsUp, {None, nullptr, false, false, 1, 0, 0, K, K, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each pattern lights its own lamps: left, right, or a hold pattern of two or three.
TEST(TrialRulesOnset, EachPatternLightsItsLamps) {
  // Indexed by pattern, with values as YellowBits packs them: pattern 2 gives 4, the right lamp,
  // and pattern 4 gives 3, left and middle. Entry 0 only fills the place, as the loop starts at 1.
  const std::array<int, 8> lamps = {7, 1, 4, 2, 3, 6, 5, 7};
  for (uint8_t pattern = 1; pattern <= 7; ++pattern)
    EXPECT_EQ(YellowBits(trial::Onset(Armed(pattern)).state), lamps[pattern]) << "pattern " << int(pattern);
}

// The report of a hit carries what the record needs, from the moment of the
// decision (the window's end clears the pattern afterwards).
TEST(TrialRulesReport, CarriesThePatternWaitTimeAndAverage) {
  // The extra 0.0004 ms is 0.4 microseconds, less than the report's unit, so the reaction must
  // still come out as 250000.
  Step hit = trial::Release(Lit(2), Side::Right, AfterOnset(250.0004), kFrequency);
  ASSERT_TRUE(hit.decided);
  EXPECT_EQ(hit.decided->nickname, "ABCDE");
  EXPECT_EQ(hit.decided->pattern, 2);
  EXPECT_EQ(hit.decided->waitMs, 1500u);
  EXPECT_EQ(hit.decided->reactionUs, 250000);
  EXPECT_EQ(hit.decided->shown, "250");
  // The given state already holds one trial of 999 ms, and the arming has counted the second: 1249
  // / 2 is 624 in whole numbers.
  EXPECT_EQ(hit.decided->average, (999u + 250u) / 2u);
  Step passed = trial::WindowEnd(Lit(4));
  ASSERT_TRUE(passed.decided);
  // The report still names pattern 4 although the state's own pattern is 0 by now, so a reader of
  // the step must take it from the report.
  EXPECT_EQ(passed.decided->pattern, 4);
  EXPECT_EQ(passed.state.LampPattern, 0);
  // A passed hold has no release to measure, so the time is absent rather than zero.
  EXPECT_FALSE(passed.decided->reactionUs.has_value());
}

// An error decides a trial once: a second error changes nothing.
TEST(TrialRulesError, DecidesOnce) {
  Step first = trial::Release(Lit(1), Side::Right, AfterOnset(200), kFrequency);
  ASSERT_TRUE(first.decided);
  // On an undecided trial with this pattern the window's end would be a miss, with a beep and
  // another 999 on the total. The checks below show that none of this happens once the wrong pedal
  // has decided.
  Step second = trial::WindowEnd(first.state);
  EXPECT_FALSE(second.decided.has_value());
  EXPECT_FALSE(second.beep);
  EXPECT_EQ(second.state.TotalMs, first.state.TotalMs);
  EXPECT_EQ(second.state.TrialCount, first.state.TrialCount);
}

}  // namespace
