// The reaction trial controller: the two Ctrl keys as pedals, the lamps'
// timers, the stamps. What a pedal, a tick or the keyboard's return means is
// decided by the rules (trial_rules.h); each handler here reads the clock or
// the pedals, calls its rule, and carries out what the rule says.
#include <cmath>

#include "board/board_form.h"
#include "board/trial_rules.h"
#include "toolkit/system.h"

namespace {

// While the yellow lamps are showing the release is timed: the loop then
// polls instead of blocking, so the key is stamped as soon as it arrives.
void SetTimedWindow(bool open) { tk::Application::instance().setLowLatencyWait(open); }

}  // namespace

bool LeftPedalHeld() { return tk::GetAsyncKeyState(tk::VK_LCONTROL) < 0; }
bool RightPedalHeld() { return tk::GetAsyncKeyState(tk::VK_RCONTROL) < 0; }

void TForm1::PedalMessage(tk::Msg& Msg, bool& Handled) {
  if (Msg.message == tk::WM_SETFOCUS) {
    KeyboardRegained();
    return;
  }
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
  } else if (left && right) {
    ArmTrial();
  }
  Handled = true;
}

void TForm1::Apply(trial::Step step) {
  state = std::move(step.state);
  if (step.lampTimer == trial::TimerOrder::Start) Timer1->setInterval(state.WaitMs);
  if (step.lampTimer == trial::TimerOrder::Stop) Timer1->setInterval(0);
  if (step.windowTimer == trial::TimerOrder::Start) Timer2->setInterval(trial::kResponseWindowMs);
  if (step.windowTimer == trial::TimerOrder::Stop) {
    Timer2->setInterval(0);
    SetTimedWindow(false);
  }
  if (step.beep) AlertBeep();
  if (step.decided) ReportTrial(*step.decided);
}

void TForm1::ArmTrial() {
  // Also swallows the keyboard's repeated key-downs while both pedals are held.
  if (!trial::CanArm(state)) return;
  int64_t stamp = 0;
  tk::QueryPerformanceCounter(stamp);
  tk::Randomize();
  const uint8_t pattern = DrawLampPattern();
  const uint32_t wait = DrawWaitMs();
  Apply(trial::Arm(state, pattern, wait, stamp));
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
  Apply(trial::Onset(state));
  ShowLampPattern();
}

void TForm1::ShowLampPattern() {
  application().ProcessMessages();  // paints the lamps (the model is shown first)
  int64_t stamp = 0;
  tk::QueryPerformanceCounter(stamp);
  state = trial::OnsetStamped(state, stamp);
  // A release handled while the lamps were painted may have decided the trial.
  if (state.ResponseWindowOpen) SetTimedWindow(true);
}

void TForm1::LeftPedalUp() {
  int64_t stamp = 0;
  tk::QueryPerformanceCounter(stamp);
  Apply(trial::Release(state, trial::Side::Left, stamp, CounterFrequency));
}

void TForm1::RightPedalUp() {
  int64_t stamp = 0;
  tk::QueryPerformanceCounter(stamp);
  Apply(trial::Release(state, trial::Side::Right, stamp, CounterFrequency));
}

void TForm1::PedalsUp() {
  int64_t stamp = 0;
  tk::QueryPerformanceCounter(stamp);
  Apply(trial::BothUp(state, stamp));
}

void TForm1::Timer2Timer(tk::Timer*) {
  Apply(trial::WindowEnd(state));
  AwaitPedalsUp();
}

void TForm1::KeyboardRegained() {
  trial::Step step = trial::KeyboardBack(state, !LeftPedalHeld() && !RightPedalHeld());
  const bool await = step.awaitPedalsUp;
  Apply(std::move(step));
  if (await) AwaitPedalsUp();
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
  state = trial::PedalsSeenUp(state);
}

void TForm1::AlertBeep() { tk::MessageBeep(0); }

void TForm1::ReportTrial(const DecidedTrial& decided) {
  if (!trialReport_) return;
  DecidedTrial trial = decided;
  const TrialOutcome o = trial.outcome;
  if (o == TrialOutcome::Early || o == TrialOutcome::WrongPedal || o == TrialOutcome::HoldBroken) {
    // From the onset to the release; an early release had no onset, so from
    // the arming. Microseconds of the counter, as the reaction time.
    const int64_t from = o == TrialOutcome::Early ? state.ArmStamp : state.OnsetStamp;
    trial.errorUs =
        std::llround(static_cast<double>(state.ReleaseStamp - from) * 1e6 / static_cast<double>(CounterFrequency));
  }
  trialReport_->trialDecided(trial);
}
