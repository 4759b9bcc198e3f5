#include "bench/onset/onset_probe.h"

#include <utility>

namespace bench {

namespace {
constexpr uint32_t kWatchMs = 10;
}

OnsetProbe::OnsetProbe(tk::Application& app, TForm1& board) : app_(app), board_(board) {
  // The board's FormCreate installed its hook; ours calls it first, then looks.
  auto inner = app_.OnMessage;
  app_.OnMessage = [this, inner = std::move(inner)](tk::Msg& msg, bool& handled) {
    if (inner) inner(msg, handled);
    afterMessage(msg);
  };
  // Only until the hand-over: the trials run without this timer.
  watch_ = std::make_unique<tk::Timer>(app_);
  watch_->OnTimer = [this](tk::Timer*) { watch(); };
  watch_->setInterval(kWatchMs);
  publishFlags();
}

void OnsetProbe::publishFlags() {
  state_.phase.store(board_.state.Phase);
  state_.entryOpen.store(board_.state.BoardFlags.EntryOpen);
  state_.trialArmed.store(board_.state.BoardFlags.TrialArmed);
}

void OnsetProbe::watch() {
  publishFlags();
  if (board_.state.BoardReady && !wrapped_) {
    wrapLampOnset();
    watch_->setInterval(0);
    state_.boardReady.store(true);
  }
}

void OnsetProbe::wrapLampOnset() {
  wrapped_ = true;
  auto inner = board_.Timer1->OnTimer;
  board_.Timer1->OnTimer = [this, inner = std::move(inner)](tk::Timer* sender) {
    int64_t handled = app_.now();
    // A tick of the start we saw (a stopped or restarted timer's is dropped
    // before it gets here, but be sure the due time is this tick's).
    bool ours = sender->generation() == armedGeneration_;
    inner(sender);
    int64_t returned = app_.now();
    if (ours) {
      timerLate_.push_back(handled - armedDue_);
      onset_.push_back(board_.state.OnsetStamp - armedDue_);
      // The lamp frame is requested within the handler, microseconds after
      // it starts; the stamp is the display's time of its completion, and
      // the handler returns once the program has the report.
      completion_.push_back(board_.state.OnsetStamp - handled);
      notice_.push_back(returned - board_.state.OnsetStamp);
      if (board_.state.OnsetTiming == tk::FrameTiming::Flip) ++flips_;
    }
    state_.lampPattern.store(board_.state.LampPattern);
    state_.onsetStamp.store(board_.state.OnsetStamp);
    state_.onsets.fetch_add(1);
  };
}

void OnsetProbe::afterMessage(const tk::Msg& msg) {
  if (msg.message != tk::WM_KEYDOWN && msg.message != tk::WM_KEYUP) return;
  // The timer's due time is taken when the trial is armed: when the tick is
  // handled the toolkit has already scheduled the next one.
  if (wrapped_ && board_.Timer1->running() && board_.Timer1->generation() != armedGeneration_) {
    armedGeneration_ = board_.Timer1->generation();
    armedDue_ = board_.Timer1->due();
    state_.lampPattern.store(board_.state.LampPattern);
    state_.armed.fetch_add(1);
  }
  publishFlags();
  lastAverage_ = board_.state.CurrentAverage;
  if (msg.wParam == static_cast<uintptr_t>(tk::VK_CONTROL)) {
    state_.leftReleaseStamp.store(board_.state.LeftReleaseStamp);
    state_.rightReleaseStamp.store(board_.state.RightReleaseStamp);
    state_.ctrlHandled.fetch_add(1);
  }
}

}  // namespace bench
