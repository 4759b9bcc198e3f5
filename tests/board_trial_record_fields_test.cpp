// What the rules tell the record beyond the outcome: which pedals' release
// decided the trial, whether its lamps were on the screen then, and the
// stamps its error time is worked out from. One row a way of deciding.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/trial_rules.h"

namespace {

using trial::Side;
using trial::Step;

constexpr int64_t kFrequency = 1000000000;  // counter ticks are nanoseconds
constexpr int64_t kArmed = 2 * kFrequency;
constexpr int64_t kOnset = 5 * kFrequency;
int64_t AfterOnset(double ms) { return kOnset + static_cast<int64_t>(ms * 1e6); }

BoardState Ready() {
  BoardState s;
  s.Phase = 2;
  s.BoardReady = true;
  s.BoardFlags.TrialArmed = false;
  s.RedLit = false;
  s.Nickname = "ABCDE";
  return s;
}
BoardState Armed(uint8_t pattern) { return trial::Arm(Ready(), pattern, 1500, kArmed).state; }
BoardState LitUnstamped(uint8_t pattern) { return trial::Onset(Armed(pattern)).state; }
BoardState Lit(uint8_t pattern) { return trial::OnsetStamped(LitUnstamped(pattern), kOnset); }

struct Case {
  const char* what;
  std::function<Step()> decide;
  TrialOutcome outcome;
  std::string released;
  bool lampsShown;
  int64_t releaseStamp;  // 0: none looked at
};

TEST(TrialRulesRecord, NameThePedalsAndTheLampsOfEachDecision) {
  const int64_t release = AfterOnset(300);
  const Case cases[] = {
      {"left up before the lamps", [&] { return trial::Release(Armed(1), Side::Left, kArmed + 400, kFrequency); },
       TrialOutcome::Early, "L", false, kArmed + 400},
      {"both up before the lamps", [&] { return trial::BothUp(Armed(2), kArmed + 500); }, TrialOutcome::Early, "LR",
       false, kArmed + 500},
      {"right up while the lamps are painted",
       [&] { return trial::Release(LitUnstamped(1), Side::Right, kOnset, kFrequency); }, TrialOutcome::Early, "R", true,
       kOnset},
      {"the left pedal under the left lamp", [&] { return trial::Release(Lit(1), Side::Left, release, kFrequency); },
       TrialOutcome::Hit, "L", true, release},
      {"the right pedal under the left lamp", [&] { return trial::Release(Lit(1), Side::Right, release, kFrequency); },
       TrialOutcome::WrongPedal, "R", true, release},
      {"both at once under the right lamp", [&] { return trial::BothUp(Lit(2), release); }, TrialOutcome::WrongPedal,
       "LR", true, release},
      {"a pedal under a hold pattern", [&] { return trial::Release(Lit(5), Side::Left, release, kFrequency); },
       TrialOutcome::HoldBroken, "L", true, release},
      {"a hold kept through the window", [&] { return trial::WindowEnd(Lit(5)); }, TrialOutcome::HoldPassed, "", true,
       0},
      {"no release within the window", [&] { return trial::WindowEnd(Lit(1)); }, TrialOutcome::Miss, "", true, 0},
      {"a release measured past the window",
       [&] { return trial::Release(Lit(1), Side::Left, AfterOnset(1005), kFrequency); }, TrialOutcome::Miss, "L", true,
       AfterOnset(1005)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Step step = c.decide();
    ASSERT_TRUE(step.decided.has_value());
    EXPECT_EQ(step.decided->outcome, c.outcome);
    EXPECT_EQ(step.decided->released, c.released);
    EXPECT_EQ(step.decided->lampsShown, c.lampsShown);
    EXPECT_EQ(step.state.ArmStamp, kArmed) << "the arming's stamp stays for the error time";
    if (c.releaseStamp) {
      EXPECT_EQ(step.state.ReleaseStamp, c.releaseStamp);
    }
  }
  // The next trial starts with no pedal noted.
  const Step next = trial::Arm(trial::PedalsSeenUp(trial::BothUp(Lit(1), release).state), 2, 900, kArmed + 7);
  EXPECT_EQ(next.state.ReleasedPedals, 0);
  EXPECT_EQ(next.state.ArmStamp, kArmed + 7);
}

}  // namespace
