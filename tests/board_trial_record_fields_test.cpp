// What the rules tell the record beyond the outcome: which pedals' release
// decided the trial, whether its lamps were on the screen then, and the
// stamps its error time is worked out from. One row a way of deciding.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/trial_rules.h"
#include "tests/trial_rules_support.h"

namespace {

using trial::Side;
using trial::Step;

using trialfix::AfterOnset;
using trialfix::Armed;
using trialfix::kArmed;
using trialfix::kFrequency;
using trialfix::kOnset;
using trialfix::Lit;
using trialfix::LitUnstamped;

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
    // An early release came before any onset stamp; every other decision carries its kind.
    EXPECT_EQ(step.decided->onset, c.outcome == TrialOutcome::Early ? std::nullopt
                                                                    : std::optional<tk::FrameTiming>(tk::FrameTiming::Flip));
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
