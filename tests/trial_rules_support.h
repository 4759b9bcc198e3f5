// The boards the trial rules' tests start from: the test phase ready for a
// trial, a trial armed, its lamps painted and then stamped at a flip.
#pragma once

#include <cstdint>

#include "board/trial_rules.h"

namespace trialfix {

constexpr int64_t kFrequency = 1000000000;  // counter ticks are nanoseconds
constexpr int64_t kArmed = 2 * kFrequency;
constexpr int64_t kOnset = 5 * kFrequency;
inline int64_t AfterOnset(double ms) { return kOnset + static_cast<int64_t>(ms * 1e6); }

// The board of the test phase, ready for a trial (both pedals were up).
inline BoardState Ready() {
  BoardState s;
  s.Phase = 2;
  s.BoardReady = true;
  s.BoardFlags.TrialArmed = false;
  s.RedLit = false;
  s.AverageShown = true;
  s.Nickname = "ABCDE";
  return s;
}
// Armed at kArmed with a wait of 1.5 s; the lamps painted, stamped at kOnset.
inline BoardState Armed(uint8_t pattern) { return trial::Arm(Ready(), pattern, 1500, kArmed).state; }
inline BoardState LitUnstamped(uint8_t pattern) { return trial::Onset(Armed(pattern)).state; }
inline BoardState Lit(uint8_t pattern) {
  return trial::OnsetStamped(LitUnstamped(pattern), kOnset, tk::FrameTiming::Flip);
}

}  // namespace trialfix
