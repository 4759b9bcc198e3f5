// The reaction trial controller: the two Ctrl keys as pedals, the lamp
// patterns, the timing and the scores.
//
// The trial's state is its flags, its timers and its lamps: a lit red lamp
// (rotd hidden) or a lit green lamp (gruen shown) means the trial is decided,
// and every deciding step stops the trial's timers before it returns, so a
// nested or later release of the same trial does nothing.
#include <cmath>
#include <limits>

#include "app/startup.h"
#include "board/unit1.h"
#include "results/unit3.h"
#include "toolkit/system.h"

namespace {

constexpr uint32_t kResponseWindowMs = 999;
constexpr int64_t kErrorScoreMs = 999;

// While the yellow lamps are showing the release is timed: the loop then
// polls instead of blocking, so the key is stamped as soon as it arrives.
void SetTimedWindow(bool open) { tk::Application::instance().setLowLatencyWait(open); }

bool TrialUndecided(const TForm1& f) {
  return !BoardFlags.ErrorShown && f.rotd->Visible() && !f.gruen->Visible() &&
         (BoardFlags.WaitingForLamps || OnsetPending || f.Timer2->running());
}

}  // namespace

bool LeftPedalHeld() { return tk::GetAsyncKeyState(tk::VK_LCONTROL) < 0; }
bool RightPedalHeld() { return tk::GetAsyncKeyState(tk::VK_RCONTROL) < 0; }

void TForm1::PedalMessage(tk::Msg& Msg, bool& Handled) {
  if (Msg.wParam != static_cast<uintptr_t>(tk::VK_CONTROL)) return;
  if (Phase != 2) return;
  if (Form3 && Form3->Visible()) return;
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
    return;
  }
  if (left && right) ArmTrial();
  Handled = true;
}

void TForm1::ArmTrial() {
  // Also swallows the keyboard's repeated key-downs while both pedals are held.
  if (BoardFlags.TrialArmed) return;
  BoardFlags.TrialArmed = true;
  tk::Randomize();
  Label1->Hide();
  LampPattern = DrawLampPattern();
  rotd->Show();
  BoardFlags.WaitingForLamps = true;
  BoardFlags.ErrorShown = false;
  ++TrialCount;
  Timer1->setInterval(DrawWaitMs());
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
  BoardFlags.WaitingForLamps = false;
  Timer1->setInterval(0);
  ShowLampPattern();
}

void TForm1::ShowLampPattern() {
  switch (LampPattern) {
    case 1: gelb1->Show(); break;
    case 2: gelb3->Show(); break;
    case 3: gelb2->Show(); break;
    case 4: gelb1->Show(); gelb2->Show(); break;
    case 5: gelb2->Show(); gelb3->Show(); break;
    case 6: gelb1->Show(); gelb3->Show(); break;
    case 7: gelb1->Show(); gelb2->Show(); gelb3->Show(); break;
    default: gelb1->Show(); gelb2->Show(); gelb3->Show(); break;
  }
  Timer2->setInterval(kResponseWindowMs);
  // Until the stamp is taken, a release cannot be measured against this
  // trial's onset (nor an old one): it counts as too early.
  OnsetPending = true;
  application().ProcessMessages();  // paints the lamps
  tk::QueryPerformanceCounter(OnsetStamp);
  OnsetPending = false;
  if (Timer2->running()) SetTimedWindow(true);
}

void TForm1::LeftPedalUp() {
  tk::QueryPerformanceCounter(LeftReleaseStamp);
  // With no trial armed there is nothing to judge: the pedals went down
  // while no trial could be armed (the best list showed), and the last
  // trial's pattern and stamp belong to a trial already over.
  if (!BoardFlags.TrialArmed) return;
  if (!rotd->Visible() || gruen->Visible()) return;
  if (BoardFlags.WaitingForLamps || OnsetPending || LampPattern > 2) {
    TrialError();
    return;
  }
  if (LampPattern == 1)
    MeasureReaction();
  else if (LampPattern != 0)
    TrialError();
}

void TForm1::RightPedalUp() {
  tk::QueryPerformanceCounter(RightReleaseStamp);
  // With no trial armed there is nothing to judge: the pedals went down
  // while no trial could be armed (the best list showed), and the last
  // trial's pattern and stamp belong to a trial already over.
  if (!BoardFlags.TrialArmed) return;
  if (!rotd->Visible() || gruen->Visible()) return;
  if (BoardFlags.WaitingForLamps || OnsetPending || LampPattern > 2) {
    TrialError();
    return;
  }
  if (LampPattern == 2)
    MeasureReaction();
  else if (LampPattern != 0)
    TrialError();
}

void TForm1::PedalsUp() {
  // Both pedals went up at once while the trial was still undecided: the
  // player let go before the lamps, or of both pedals under a pattern. That is
  // an error like any early or wrong release; deciding it here stops its
  // timers, so its lamps never light late and it is never counted twice.
  if (BoardReady && TrialUndecided(*this)) TrialError();
  HideYellows();
  rotd->Show();
  gruen->Hide();
  BoardFlags.ErrorShown = false;
  // Before the start-up has handed Timer1 over, the board stays locked.
  if (BoardReady) BoardFlags.TrialArmed = false;
}

void TForm1::MeasureReaction() {
  Timer2->setInterval(0);
  SetTimedWindow(false);
  int64_t release = LampPattern == 1 ? LeftReleaseStamp : RightReleaseStamp;
  int64_t ticks = release - OnsetStamp;
  // Rounded to the nearest whole millisecond, a tie to the even one (the
  // default rounding mode).
  double ms = std::nearbyint(static_cast<double>(ticks) / static_cast<double>(CounterFrequency) * 1000.0);
  if (!(ms >= 0)) ms = 0;
  if (ms > std::numeric_limits<uint32_t>::max()) ms = std::numeric_limits<uint32_t>::max();
  uint32_t time = static_cast<uint32_t>(ms);
  Label1->setCaption(tk::UIntToStr(time));
  ScoreResult(time);
  Label1->Show();
  Timer1->setInterval(0);
  gruen->Show();
}

void TForm1::TrialError() {
  if (BoardFlags.ErrorShown) return;
  Timer1->setInterval(0);
  Timer2->setInterval(0);
  SetTimedWindow(false);
  Label1->setCaption("Fehler");
  rotd->Hide();
  Label1->Show();
  ScoreResult(kErrorScoreMs);
  BoardFlags.WaitingForLamps = false;
  BoardFlags.ErrorShown = true;
  AlertBeep();
}

void TForm1::ScoreResult(int64_t value) {
  if (value >= 0)
    TotalMs += static_cast<uint32_t>(value);
  else if (TrialCount > 1)
    --TrialCount;
  CurrentAverage = TotalMs / TrialCount;
  Label2->setCaption(tk::UIntToStr(CurrentAverage));
}

void TForm1::Timer2Timer(tk::Timer*) {
  Timer2->setInterval(0);
  SetTimedWindow(false);
  BoardFlags.WaitingForLamps = false;
  if (LampPattern >= 3) {
    // Both pedals held through a hold pattern: passed, not counted.
    gruen->Show();
    Label1->setCaption("- - -");
    Label1->Show();
    ScoreResult(-1);
  } else {
    TrialError();
  }
  LampPattern = 0;
  AwaitPedalsUp();
}

void TForm1::AwaitPedalsUp() {
  tk::Application& app = application();
  for (;;) {
    app.ProcessMessages();
    if (!LeftPedalHeld() && !RightPedalHeld()) break;
    // Give the processor back between rounds: at real-time priority a loop
    // that never sleeps can starve the display server delivering the key.
    app.WaitForWork(1);
  }
  rotd->Show();
  BoardFlags.TrialArmed = false;
}

void TForm1::HideYellows() {
  gelb1->Hide();
  gelb2->Hide();
  gelb3->Hide();
}

void TForm1::AlertBeep() { tk::MessageBeep(0); }
