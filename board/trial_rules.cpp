#include "board/trial_rules.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace trial {

namespace {

// Left, middle, right for each pattern (0: none drawn, all three).
constexpr bool kLamps[8][3] = {{true, true, true},  {true, false, false}, {false, false, true}, {false, true, false},
                               {true, true, false}, {false, true, true},  {true, false, true},  {true, true, true}};

// A result into the running average; a negative value takes the trial back
// out of the count (a hold pattern held through counts for nothing).
void Score(BoardState& s, int64_t value) {
  if (value >= 0)
    s.TotalMs += static_cast<uint32_t>(value);
  else if (s.TrialCount > 1)
    --s.TrialCount;
  s.CurrentAverage = s.TotalMs / s.TrialCount;
}

DecidedTrial Decision(const BoardState& s, TrialOutcome outcome, std::optional<int64_t> reactionUs = std::nullopt) {
  DecidedTrial d{s.Nickname, s.LampPattern, s.WaitMs, outcome, reactionUs, s.Display, s.CurrentAverage};
  // None for a trial the window's end decided (a miss, a hold kept); a
  // release measured past the window is a miss with its pedal.
  if (s.ReleasedPedals & 1) d.released += 'L';
  if (s.ReleasedPedals & 2) d.released += 'R';
  d.lampsShown = s.YellowLit[0] || s.YellowLit[1] || s.YellowLit[2];
  return d;
}

void CloseWindow(Step& step) {
  step.windowTimer = TimerOrder::Stop;
  step.state.ResponseWindowOpen = false;
}

// An error decides the trial once: "Fehler", the red lamp, 999 ms and a beep.
void Error(Step& step) {
  BoardState& s = step.state;
  if (s.BoardFlags.ErrorShown) return;
  // Why, for the record: before the lamps, the window run out (closed before
  // coming here), or a release under the lamps.
  const TrialOutcome cause = s.BoardFlags.WaitingForLamps || s.OnsetPending ? TrialOutcome::Early
                             : !s.ResponseWindowOpen                        ? TrialOutcome::Miss
                             : s.LampPattern > 2                            ? TrialOutcome::HoldBroken
                                                                            : TrialOutcome::WrongPedal;
  step.lampTimer = TimerOrder::Stop;
  CloseWindow(step);
  s.Display = "Fehler";
  s.RedLit = true;
  s.DisplayShown = true;
  Score(s, kErrorScoreMs);
  s.BoardFlags.WaitingForLamps = false;
  s.BoardFlags.ErrorShown = true;
  step.beep = true;
  step.decided = Decision(s, cause);
}

// The release the pattern asked for, measured from the onset stamp.
void Measure(Step& step, int64_t release, int64_t frequency) {
  BoardState& s = step.state;
  CloseWindow(step);
  const int64_t ticks = release - s.OnsetStamp;
  // Rounded to the nearest whole millisecond, a tie to the even one (the
  // default rounding mode).
  double ms = std::nearbyint(static_cast<double>(ticks) / static_cast<double>(frequency) * 1000.0);
  if (!(ms >= 0)) ms = 0;
  if (ms > std::numeric_limits<uint32_t>::max()) ms = std::numeric_limits<uint32_t>::max();
  const uint32_t time = static_cast<uint32_t>(ms);
  // The window's tick can come late on a busy machine; a release measured
  // past the window is too late all the same (a miss: the window is closed).
  if (time > kResponseWindowMs) {
    Error(step);
    return;
  }
  s.Display = std::to_string(time);
  Score(s, time);
  s.DisplayShown = true;
  step.lampTimer = TimerOrder::Stop;
  s.GreenLit = true;
  step.decided =
      Decision(s, TrialOutcome::Hit,
               static_cast<int64_t>(std::llround(static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency))));
}

Step Begin(BoardState s) {
  Step step;
  step.state = std::move(s);
  return step;
}

void LampsOut(BoardState& s) {
  s.YellowLit = {false, false, false};
  s.RedLit = false;
  s.GreenLit = false;
  s.BoardFlags.ErrorShown = false;
}

}  // namespace

bool Undecided(const BoardState& s) {
  return !s.BoardFlags.ErrorShown && !s.RedLit && !s.GreenLit &&
         (s.BoardFlags.WaitingForLamps || s.OnsetPending || s.ResponseWindowOpen);
}

bool CanArm(const BoardState& s) { return !s.BoardFlags.TrialArmed; }

Step Arm(BoardState s, uint8_t pattern, uint32_t waitMs, int64_t stamp) {
  Step step = Begin(std::move(s));
  if (!CanArm(step.state)) return step;
  BoardState& st = step.state;
  st.BoardFlags.TrialArmed = true;
  st.ArmStamp = stamp;
  st.ReleasedPedals = 0;
  st.DisplayShown = false;
  st.LampPattern = pattern;
  st.RedLit = false;
  st.BoardFlags.WaitingForLamps = true;
  st.BoardFlags.ErrorShown = false;
  ++st.TrialCount;
  st.WaitMs = waitMs;
  step.lampTimer = TimerOrder::Start;
  return step;
}

Step Onset(BoardState s) {
  Step step = Begin(std::move(s));
  BoardState& st = step.state;
  st.BoardFlags.WaitingForLamps = false;
  step.lampTimer = TimerOrder::Stop;
  // A pattern only adds lamps; none is put out here.
  const bool* lit = kLamps[st.LampPattern < 8 ? st.LampPattern : 0];
  for (int i = 0; i < 3; ++i) st.YellowLit[i] = st.YellowLit[i] || lit[i];
  step.windowTimer = TimerOrder::Start;
  st.ResponseWindowOpen = true;
  // Until the stamp is taken, a release cannot be measured against this
  // trial's onset (nor an old one): it counts as too early.
  st.OnsetPending = true;
  return step;
}

BoardState OnsetStamped(BoardState s, int64_t stamp) {
  s.OnsetStamp = stamp;
  s.OnsetPending = false;
  return s;
}

Step Release(BoardState s, Side side, int64_t stamp, int64_t frequency) {
  Step step = Begin(std::move(s));
  BoardState& st = step.state;
  (side == Side::Left ? st.LeftReleaseStamp : st.RightReleaseStamp) = stamp;
  // With no trial armed there is nothing to judge: the pedals went down
  // while no trial could be armed (the best list showed), and the last
  // trial's pattern and stamp belong to a trial already over.
  if (!st.BoardFlags.TrialArmed) return step;
  if (st.RedLit || st.GreenLit) return step;
  // This release decides the trial, one way or another.
  st.ReleasedPedals = side == Side::Left ? 1 : 2;
  st.ReleaseStamp = stamp;
  if (st.BoardFlags.WaitingForLamps || st.OnsetPending || st.LampPattern > 2) {
    Error(step);
    return step;
  }
  const uint8_t asked = side == Side::Left ? 1 : 2;
  if (st.LampPattern == asked)
    Measure(step, stamp, frequency);
  else if (st.LampPattern != 0)
    Error(step);
  return step;
}

Step BothUp(BoardState s, int64_t stamp) {
  Step step = Begin(std::move(s));
  BoardState& st = step.state;
  // Both pedals went up at once while the trial was still undecided: the
  // player let go before the lamps, or of both pedals under a pattern. That is
  // an error like any early or wrong release; deciding it here stops its
  // timers, so its lamps never light late and it is never counted twice.
  if (st.BoardReady && Undecided(st)) {
    st.ReleasedPedals = 3;
    st.ReleaseStamp = stamp;
    Error(step);
  }
  LampsOut(st);
  // Before the start-up has handed Timer1 over, the board stays locked.
  if (st.BoardReady) st.BoardFlags.TrialArmed = false;
  return step;
}

Step WindowEnd(BoardState s) {
  Step step = Begin(std::move(s));
  BoardState& st = step.state;
  CloseWindow(step);
  st.BoardFlags.WaitingForLamps = false;
  if (st.LampPattern >= 3) {
    // Both pedals held through a hold pattern: passed, not counted.
    st.GreenLit = true;
    st.Display = "- - -";
    st.DisplayShown = true;
    Score(st, -1);
    step.decided = Decision(st, TrialOutcome::HoldPassed);
  } else {
    Error(step);
  }
  st.LampPattern = 0;
  return step;
}

BoardState PedalsSeenUp(BoardState s) {
  s.RedLit = false;
  s.BoardFlags.TrialArmed = false;
  return s;
}

Step KeyboardBack(BoardState s, bool pedalsUp) {
  Step step = Begin(std::move(s));
  BoardState& st = step.state;
  // While another window had the keyboard the pedals sent nothing here: what
  // they did then is unknown, so the trial under way is void (no score, no
  // record; its arming is taken back) and the board starts again from the
  // pedals as they are now.
  if (st.Phase != 2 || !st.BoardReady || st.BestListShown) return step;
  if (Undecided(st)) {
    step.lampTimer = TimerOrder::Stop;
    CloseWindow(step);
    st.BoardFlags.WaitingForLamps = false;
    if (st.TrialCount > 1) --st.TrialCount;
  }
  LampsOut(st);
  st.LampPattern = 0;
  // With a pedal down nothing is armed until both have been up.
  st.BoardFlags.TrialArmed = !pedalsUp;
  step.awaitPedalsUp = !pedalsUp;
  return step;
}

}  // namespace trial
