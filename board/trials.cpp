// The reaction trial controller: the two Ctrl keys as pedals, the lamp
// patterns, the timing and the scores.
//
// The trial's state is its flags, its timers and its lamps, all in the
// board's model: a lit red lamp or a lit green lamp means the trial is
// decided, and every deciding step stops the trial's timers before it
// returns, so a nested or later release of the same trial does nothing. The
// form shows the model before any message is processed (ShowState).
#include <cmath>
#include <limits>

#include "board/board_form.h"
#include "toolkit/system.h"

namespace {

constexpr uint32_t kResponseWindowMs = 999;
constexpr int64_t kErrorScoreMs = 999;

// While the yellow lamps are showing the release is timed: the loop then
// polls instead of blocking, so the key is stamped as soon as it arrives.
void SetTimedWindow(bool open) { tk::Application::instance().setLowLatencyWait(open); }

bool TrialUndecided(const BoardState& s, const tk::Timer& window) {
  return !s.BoardFlags.ErrorShown && !s.RedLit && !s.GreenLit &&
         (s.BoardFlags.WaitingForLamps || s.OnsetPending || window.running());
}

}  // namespace

bool LeftPedalHeld() { return tk::GetAsyncKeyState(tk::VK_LCONTROL) < 0; }
bool RightPedalHeld() { return tk::GetAsyncKeyState(tk::VK_RCONTROL) < 0; }

void TForm1::PedalMessage(tk::Msg& Msg, bool& Handled) {
  if (Msg.wParam != static_cast<uintptr_t>(tk::VK_CONTROL)) return;
  if (state.Phase != 2) return;
  if (state.BestListShown) return;
  // Only key messages are pedal events; a timer whose id happens to equal the
  // Ctrl code is none of ours.
  if (Msg.message != tk::WM_KEYUP && Msg.message != tk::WM_KEYDOWN) return;
  bool left = LeftPedalHeld();
  bool right = RightPedalHeld();
  if (Msg.message == tk::WM_KEYUP) {
    if (left)
      RightPedalUp();
    else if (right)
      LeftPedalUp();
    else
      PedalsUp();
    Handled = true;
    ShowState();
    return;
  }
  if (left && right) ArmTrial();
  Handled = true;
  ShowState();
}

void TForm1::ArmTrial() {
  // Also swallows the keyboard's repeated key-downs while both pedals are held.
  if (state.BoardFlags.TrialArmed) return;
  state.BoardFlags.TrialArmed = true;
  tk::Randomize();
  state.DisplayShown = false;
  state.LampPattern = DrawLampPattern();
  state.RedLit = false;
  state.BoardFlags.WaitingForLamps = true;
  state.BoardFlags.ErrorShown = false;
  ++state.TrialCount;
  state.WaitMs = DrawWaitMs();
  Timer1->setInterval(state.WaitMs);
}

// Two stages: half the trials take any of the seven patterns, the other half
// one of the two release patterns, so 1 and 2 come with 9/28 each and 3 .. 7
// with 1/14 each.
uint8_t DrawLampPattern() {
  if (tk::Random(2) == 0) return static_cast<uint8_t>(tk::Random(7) + 1);
  return static_cast<uint8_t>(tk::Random(2) + 1);
}

uint32_t DrawWaitMs() { return tk::Random(3401) + 100; }

void TForm1::LampOnset(tk::Timer*) {
  state.BoardFlags.WaitingForLamps = false;
  Timer1->setInterval(0);
  ShowLampPattern();
}

void TForm1::ShowLampPattern() {
  // Left, middle, right; a pattern only adds lamps, none is put out here.
  static constexpr bool kLamps[8][3] = {{true, true, true},  {true, false, false}, {false, false, true},
                                        {false, true, false}, {true, true, false}, {false, true, true},
                                        {true, false, true},  {true, true, true}};
  const bool* lit = kLamps[state.LampPattern < 8 ? state.LampPattern : 0];
  for (int i = 0; i < 3; ++i) state.YellowLit[i] = state.YellowLit[i] || lit[i];
  Timer2->setInterval(kResponseWindowMs);
  // Until the stamp is taken, a release cannot be measured against this
  // trial's onset (nor an old one): it counts as too early.
  state.OnsetPending = true;
  ShowState();
  application().ProcessMessages();  // paints the lamps
  // The lamps are painted once the display shows them; the stamp is the
  // display's own time of that frame, and the window runs from there, so the
  // wait for the display never shortens it.
  tk::queryFrameShownCounter(state.OnsetStamp, state.OnsetTiming);
  state.OnsetPending = false;
  if (Timer2->running()) {
    Timer2->setIntervalFrom(kResponseWindowMs, state.OnsetStamp);
    SetTimedWindow(true);
  }
}

void TForm1::LeftPedalUp() {
  tk::QueryPerformanceCounter(state.LeftReleaseStamp);
  // With no trial armed there is nothing to judge: the pedals went down
  // while no trial could be armed (the best list showed), and the last
  // trial's pattern and stamp belong to a trial already over.
  if (!state.BoardFlags.TrialArmed) return;
  if (state.RedLit || state.GreenLit) return;
  if (state.BoardFlags.WaitingForLamps || state.OnsetPending || state.LampPattern > 2) {
    TrialError();
    return;
  }
  if (state.LampPattern == 1)
    MeasureReaction();
  else if (state.LampPattern != 0)
    TrialError();
}

void TForm1::RightPedalUp() {
  tk::QueryPerformanceCounter(state.RightReleaseStamp);
  // With no trial armed there is nothing to judge: the pedals went down
  // while no trial could be armed (the best list showed), and the last
  // trial's pattern and stamp belong to a trial already over.
  if (!state.BoardFlags.TrialArmed) return;
  if (state.RedLit || state.GreenLit) return;
  if (state.BoardFlags.WaitingForLamps || state.OnsetPending || state.LampPattern > 2) {
    TrialError();
    return;
  }
  if (state.LampPattern == 2)
    MeasureReaction();
  else if (state.LampPattern != 0)
    TrialError();
}

void TForm1::PedalsUp() {
  // Both pedals went up at once while the trial was still undecided: the
  // player let go before the lamps, or of both pedals under a pattern. That is
  // an error like any early or wrong release; deciding it here stops its
  // timers, so its lamps never light late and it is never counted twice.
  if (state.BoardReady && TrialUndecided(state, *Timer2)) TrialError();
  HideYellows();
  state.RedLit = false;
  state.GreenLit = false;
  state.BoardFlags.ErrorShown = false;
  // Before the start-up has handed Timer1 over, the board stays locked.
  if (state.BoardReady) state.BoardFlags.TrialArmed = false;
}

void TForm1::MeasureReaction() {
  Timer2->setInterval(0);
  SetTimedWindow(false);
  int64_t release = state.LampPattern == 1 ? state.LeftReleaseStamp : state.RightReleaseStamp;
  int64_t ticks = release - state.OnsetStamp;
  // Rounded to the nearest whole millisecond, a tie to the even one (the
  // default rounding mode).
  double ms = std::nearbyint(static_cast<double>(ticks) / static_cast<double>(CounterFrequency) * 1000.0);
  if (!(ms >= 0)) ms = 0;
  if (ms > std::numeric_limits<uint32_t>::max()) ms = std::numeric_limits<uint32_t>::max();
  uint32_t time = static_cast<uint32_t>(ms);
  state.Display = tk::UIntToStr(time);
  ScoreResult(time);
  state.DisplayShown = true;
  Timer1->setInterval(0);
  state.GreenLit = true;
  ReportTrial(TrialOutcome::Hit, static_cast<int64_t>(std::llround(static_cast<double>(ticks) * 1e6 /
                                                                   static_cast<double>(CounterFrequency))));
}

void TForm1::TrialError() {
  if (state.BoardFlags.ErrorShown) return;
  // Why, for the record: before the lamps, the window run out (its tick
  // stopped it before coming here), or a release under the lamps.
  TrialOutcome cause = state.BoardFlags.WaitingForLamps || state.OnsetPending ? TrialOutcome::Early
                       : !Timer2->running()                                 ? TrialOutcome::Miss
                       : state.LampPattern > 2                              ? TrialOutcome::HoldBroken
                                                                            : TrialOutcome::WrongPedal;
  Timer1->setInterval(0);
  Timer2->setInterval(0);
  SetTimedWindow(false);
  state.Display = "Fehler";
  state.RedLit = true;
  state.DisplayShown = true;
  ScoreResult(kErrorScoreMs);
  state.BoardFlags.WaitingForLamps = false;
  state.BoardFlags.ErrorShown = true;
  AlertBeep();
  ReportTrial(cause);
}

void TForm1::ScoreResult(int64_t value) {
  if (value >= 0)
    state.TotalMs += static_cast<uint32_t>(value);
  else if (state.TrialCount > 1)
    --state.TrialCount;
  state.CurrentAverage = state.TotalMs / state.TrialCount;
}

void TForm1::Timer2Timer(tk::Timer*) {
  Timer2->setInterval(0);
  SetTimedWindow(false);
  state.BoardFlags.WaitingForLamps = false;
  if (state.LampPattern >= 3) {
    // Both pedals held through a hold pattern: passed, not counted.
    state.GreenLit = true;
    state.Display = "- - -";
    state.DisplayShown = true;
    ScoreResult(-1);
    ReportTrial(TrialOutcome::HoldPassed);
  } else {
    TrialError();
  }
  state.LampPattern = 0;
  ShowState();
  AwaitPedalsUp();
}

void TForm1::AwaitPedalsUp() {
  tk::Application& app = application();
  for (;;) {
    app.ProcessMessages();
    if (!LeftPedalHeld() && !RightPedalHeld()) break;
    // Give the processor back between rounds: at real-time priority a loop
    // that never sleeps can starve the display server delivering the key.
    app.waitForWork(1);
  }
  state.RedLit = false;
  state.BoardFlags.TrialArmed = false;
  ShowState();
}

void TForm1::HideYellows() {
  state.YellowLit = {false, false, false};
}

void TForm1::AlertBeep() { tk::MessageBeep(0); }

void TForm1::ReportTrial(TrialOutcome outcome, std::optional<int64_t> reactionUs) {
  if (!trialReport_) return;
  // An early release came before the lamps had an onset stamp.
  std::optional<tk::FrameTiming> onset;
  if (outcome != TrialOutcome::Early) onset = state.OnsetTiming;
  trialReport_->trialDecided({state.Nickname, state.LampPattern, state.WaitMs, outcome, reactionUs, state.Display,
                              state.CurrentAverage, onset});
}
