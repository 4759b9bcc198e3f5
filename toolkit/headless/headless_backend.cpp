/*
 * Runs a program against a virtual clock, a script of timed steps and a screen in memory. The
 * steps happen inside waitInput, which moves the clock, updates the key table, runs actions and
 * returns events. Presented frames wait for a simulated display tick and are settled into the
 * ledger when frameShown, nextFrameReport or the next hand-over looks at them. Under runProgram
 * the program has its own thread and alternates with the test through giveTurn, while horizon_
 * bounds how far the clock may go in a turn.
 */
#include "toolkit/headless/headless_backend.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "toolkit/keyboard.h"
#include "toolkit/types.h"

namespace tk {

namespace {
int eventVkFor(int physical) {
  if (physical == VK_LCONTROL || physical == VK_RCONTROL) return VK_CONTROL;
  if (physical == VK_LSHIFT || physical == VK_RSHIFT) return VK_SHIFT;
  if (physical == VK_LMENU || physical == VK_RMENU) return VK_MENU;
  return physical;
}
}  // namespace

HeadlessBackend::HeadlessBackend(ScreenInfo screen) : screen_(screen) {}

void HeadlessBackend::add(Step s) {
  s.order = nextOrder_++;
  // The order number breaks ties, so steps of the same instant run in the order they were added.
  // The key is built before s is moved from.
  auto key = std::make_pair(s.at, s.order);
  script_.emplace(key, std::move(s));
}

void HeadlessBackend::keyDownAt(double ms, int vk, std::string typed) {
  Step s;
  s.at = msToNs(ms);
  s.physicalVk = vk;
  s.event = InputEvent{InputEvent::KeyDown, eventVkFor(vk), false, std::move(typed)};
  add(std::move(s));
}

void HeadlessBackend::keyUpAt(double ms, int vk, std::string typed) {
  Step s;
  s.at = msToNs(ms);
  s.physicalVk = vk;
  s.event = InputEvent{InputEvent::KeyUp, eventVkFor(vk), false, std::move(typed)};
  add(std::move(s));
}

void HeadlessBackend::tapAt(double ms, int vk, std::string typed, double holdMs) {
  keyDownAt(ms, vk);
  keyUpAt(ms + holdMs, vk, std::move(typed));
}

void HeadlessBackend::keypadTapAt(double ms, int numpadVk, bool numLock, double holdMs) {
  int vk = KeypadVk(numpadVk, numLock);
  std::string typed;
  if (numLock) typed = numpadVk == VK_DECIMAL ? "." : std::string(1, static_cast<char>('0' + numpadVk - VK_NUMPAD0));
  tapAt(ms, vk, std::move(typed), holdMs);
}

void HeadlessBackend::autoRepeatAt(double ms, int vk) {
  Step s;
  s.at = msToNs(ms);
  s.physicalVk = vk;
  s.event = InputEvent{InputEvent::KeyDown, eventVkFor(vk), true, {}};
  add(std::move(s));
}

void HeadlessBackend::closeRequestAt(double ms) {
  Step s;
  s.at = msToNs(ms);
  s.event = InputEvent{InputEvent::CloseRequest, 0, false, {}};
  add(std::move(s));
}

void HeadlessBackend::focusGainedAt(double ms) {
  Step s;
  s.at = msToNs(ms);
  s.event = InputEvent{InputEvent::FocusGained, 0, false, {}};
  add(std::move(s));
}

void HeadlessBackend::terminateAt(double ms) {
  Step s;
  s.at = msToNs(ms);
  s.event = InputEvent{InputEvent::Terminate, 0, false, {}};
  add(std::move(s));
}

void HeadlessBackend::actionAt(double ms, std::function<void()> action) {
  Step s;
  s.at = msToNs(ms);
  s.action = std::move(action);
  add(std::move(s));
}

void HeadlessBackend::setPhysicalKey(int vk, bool down) { keys_[vk] = down; }

Result<void> HeadlessBackend::openWindow(std::string_view) {
  if (!windowError_.empty()) return Error(windowError_);
  windowOpen_ = true;
  cursorShown_ = false;  // the window opens without a pointer, as the real one does
  screenBitmap_.setSize(screen_.width, screen_.height);
  return {};
}

// An action yields no event, so waitInput goes on to the next step within the same wait. The table
// is set under the physical key while the event carries the general code: after VK_RCONTROL goes
// down, keyDown is true for VK_CONTROL too.
std::optional<InputEvent> HeadlessBackend::runStep(Step& s) {
  if (s.action) {
    s.action();
    return std::nullopt;
  }
  if (s.event && (s.event->kind == InputEvent::KeyDown || s.event->kind == InputEvent::KeyUp)) {
    keys_[s.physicalVk] = s.event->kind == InputEvent::KeyDown;
  }
  return s.event;
}

std::optional<InputEvent> HeadlessBackend::waitInput(int64_t deadline) {
  for (;;) {
    while (!script_.empty()) {
      auto it = script_.begin();
      // A wait ends at its deadline before an event of that very instant: the
      // event comes with the next look at the queue, as one arriving just after
      // the timer would.
      if (it->first.first > now_ && it->first.first >= deadline) break;
      // Steps exactly at the horizon still run in this turn.
      if (turns_ && it->first.first > horizon_) break;
      // An overdue step runs now without turning the clock back.
      now_ = std::max(now_, it->first.first);
      Step s = std::move(it->second);
      // The step leaves the script before it runs, since an action that waits itself would
      // otherwise meet its own step again.
      script_.erase(it);
      if (auto ev = runStep(s)) return ev;
    }
    if (!turns_) break;
    int64_t next = deadline;
    if (!script_.empty()) next = std::min(next, script_.begin()->first.first);
    if (next <= horizon_) break;
    // What the program waits for lies past the test's time: the clock stops
    // there and the test takes its turn, then the wait looks again (the test
    // may have added events of this moment).
    now_ = std::max(now_, horizon_);
    waitDeadline_ = deadline;
    giveTurn(Turn::Test);
  }
  // With nothing left to happen, a wait of more than an hour would wait
  // forever: end the run instead of hanging the test.
  constexpr int64_t kHour = 3600LL * 1000000000LL;
  // Testing deadline > now_ first keeps the subtraction from overflowing on a very early deadline.
  bool forever = stopAt_ < 0 && deadline > now_ && deadline - kHour > now_;
  // Terminate is sent once, and only with an empty script. With a stop time of 5000 ms, a wait
  // from 4990 to 5010 ends at 5000 with it; without a stop time, an endless wait ends at the
  // current time.
  if (script_.empty() && !stopSent_ && (forever || (stopAt_ >= 0 && std::max(now_, deadline) >= stopAt_))) {
    if (forever) stopAt_ = now_;
    now_ = std::max(now_, stopAt_);
    stopSent_ = true;
    return InputEvent{InputEvent::Terminate, 0, false, {}};
  }
  // A wait without end that comes after the Terminate moves the clock by one second, because a
  // clock at the largest value would overflow when the next display tick is computed.
  if (deadline > now_) now_ = deadline == std::numeric_limits<int64_t>::max() ? now_ + 1000000000 : deadline;
  return std::nullopt;
}

// The lock is held from setting turn_ until the wait releases it, so the other side's answer
// cannot be missed. The same mutex makes what one thread wrote to the clock, script and ledger
// visible to the other.
void HeadlessBackend::giveTurn(Turn to) {
  std::unique_lock<std::mutex> lock(turnMutex_);
  turn_ = to;
  turnChanged_.notify_all();
  const Turn mine = to == Turn::Test ? Turn::Program : Turn::Test;
  turnChanged_.wait(lock, [&] { return turn_ == mine; });
}

void HeadlessBackend::runProgram(std::function<void()> program) {
  turns_ = true;
  horizon_ = now_;
  programEnded_ = false;
  program_ = std::thread([this, program = std::move(program)] {
    {
      // The new thread stops here until giveTurn below passes it the turn, so the program does not
      // run alongside the rest of runProgram.
      std::unique_lock<std::mutex> lock(turnMutex_);
      turnChanged_.wait(lock, [&] { return turn_ == Turn::Program; });
    }
    try {
      program();
    } catch (...) {
      // Not swallowed: finishProgram rethrows it on the test's thread.
      programError_ = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(turnMutex_);
    // Set under the same lock as the turn's return, so the test wakes with it set. advanceTo and
    // finishProgram check it first, as a finished thread could not give the turn back.
    programEnded_ = true;
    turn_ = Turn::Test;
    turnChanged_.notify_all();
  });
  giveTurn(Turn::Program);
}

double HeadlessBackend::nextWakeMs() const {
  // The wait's own deadline, or an event sooner (the test may have added
  // some since the program handed over).
  int64_t wake = waitDeadline_;
  if (!script_.empty()) wake = std::min(wake, script_.begin()->first.first);
  return static_cast<double>(wake) / 1e6;
}

void HeadlessBackend::advanceTo(double ms) {
  if (!program_.joinable() || programEnded_) return;
  horizon_ = std::max(now_, msToNs(ms));
  giveTurn(Turn::Program);
}

void HeadlessBackend::finishProgram() {
  if (program_.joinable()) {
    if (!programEnded_) {
      // With no horizon left, waitInput does not hand the turn back, so giveTurn returns when the
      // program has ended. The Terminate from waitInput breaks a wait that has no end.
      horizon_ = std::numeric_limits<int64_t>::max();
      giveTurn(Turn::Program);
    }
    program_.join();
  }
  if (programError_) std::rethrow_exception(std::exchange(programError_, nullptr));
}

HeadlessBackend::~HeadlessBackend() {
  // A test that stopped early (a failed assertion) still lets its program end.
  if (program_.joinable()) {
    if (!programEnded_) {
      horizon_ = std::numeric_limits<int64_t>::max();
      giveTurn(Turn::Program);
    }
    // Destroying a std::thread that is still joinable would call std::terminate. An error kept
    // from the program is not rethrown here, as a destructor must not throw.
    program_.join();
  }
}

// A general code counts as down while either side is down; a key never touched counts as up.
bool HeadlessBackend::keyDown(int vk) {
  auto down = [this](int k) {
    auto it = keys_.find(k);
    return it != keys_.end() && it->second;
  };
  if (vk == VK_CONTROL) return down(VK_CONTROL) || down(VK_LCONTROL) || down(VK_RCONTROL);
  if (vk == VK_SHIFT) return down(VK_SHIFT) || down(VK_LSHIFT) || down(VK_RSHIFT);
  if (vk == VK_MENU) return down(VK_MENU) || down(VK_LMENU) || down(VK_RMENU);
  return down(vk);
}

void HeadlessBackend::settleFrames() {
  auto shown = std::remove_if(pendingFrames_.begin(), pendingFrames_.end(), [this](const PendingFrame& f) {
    if (f.due > now_) return false;
    // The report carries the tick's time, not now_, so a late look changes nothing: a frame due at
    // 33333334 is reported for that time with a blank count of 2.
    frames_.shown(f.frame, FrameShown{f.due, FrameTiming::Flip}, static_cast<uint64_t>(f.due / kFramePeriodNs));
    return true;
  });
  pendingFrames_.erase(shown, pendingFrames_.end());
}

std::optional<FrameShown> HeadlessBackend::frameShown(uint64_t frame) {
  settleFrames();
  return frames_.shownAt(frame);
}

int64_t HeadlessBackend::nextFrameReport() {
  settleFrames();
  int64_t next = std::numeric_limits<int64_t>::max();
  for (const PendingFrame& f : pendingFrames_) next = std::min(next, f.due);
  return next;
}

void HeadlessBackend::present(const Bitmap& frame, Rect area) {
  handOver(area);
  if (screenBitmap_.Width() != frame.Width() || screenBitmap_.Height() != frame.Height())
    screenBitmap_.setSize(frame.Width(), frame.Height());
  Rect r = area.intersect(Rect{0, 0, frame.Width(), frame.Height()});
  for (int y = r.Top; y < r.Bottom; ++y) {
    std::copy(frame.scanLine(y) + 3 * r.Left, frame.scanLine(y) + 3 * r.Right, screenBitmap_.scanLine(y) + 3 * r.Left);
  }
}

void HeadlessBackend::takeBand(const Bitmap& band, int top, Rect area) {
  ++bandsTaken_;
  if (screenBitmap_.Width() != screen_.width || screenBitmap_.Height() != screen_.height)
    screenBitmap_.setSize(screen_.width, screen_.height);
  Rect r = area.intersect(Rect{0, top, band.Width(), top + band.Height()})
               .intersect(Rect{0, 0, screen_.width, screen_.height});
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Row 0 of the band is screen row top: with top 64, screen row 70 comes from band row 6. Only
    // pixels are copied here; the frame gets its number in presentTaken.
    const uint8_t* row = band.scanLine(y - top);
    std::copy(row + 3 * r.Left, row + 3 * r.Right, screenBitmap_.scanLine(y) + 3 * r.Left);
  }
}

void HeadlessBackend::presentTaken(Rect area) { handOver(area); }

void HeadlessBackend::handOver(Rect area) {
  settleFrames();
  // The tick is strictly after now_: a frame handed over at 0 is due at 16666667, one at exactly
  // 16666667 is due at 33333334. Frames at 1 ms and 5 ms share the first tick, so the earlier is
  // skipped and takes the later one's time in shownAt.
  int64_t due = (now_ / kFramePeriodNs + 1) * kFramePeriodNs;
  // A frame still waiting for the same tick is replaced by this one.
  for (auto it = pendingFrames_.begin(); it != pendingFrames_.end();) {
    if (it->due == due) {
      frames_.skipped(it->frame, static_cast<uint64_t>(due / kFramePeriodNs));
      it = pendingFrames_.erase(it);
    } else {
      ++it;
    }
  }
  pendingFrames_.push_back({frames_.request(), due});
  presents_.push_back({area, now_});
  // Past 100000 records the oldest 50000 go, which shifts the indices of the rest.
  if (presents_.size() > 100000) presents_.erase(presents_.begin(), presents_.begin() + 50000);
}

// A block font: every character but the blank is a solid box of the font's
// colour, so tests can see where text lies without depending on real glyphs.
Point HeadlessBackend::textExtent(const Font& font, std::string_view text) {
  int em = font.pixelSize();
  // At a pixel size of 10 each byte takes 6 columns and the line is 11 high. drawText repeats this
  // formula and must stay equal to it, or centred and right-aligned text is misplaced.
  int advance = std::max(1, em * 6 / 10);
  return {advance * static_cast<int>(text.size()), em + em / 6};
}

void HeadlessBackend::drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text,
                               Alignment align, Layout layout) {
  Point ext = textExtent(font, text);
  int em = font.pixelSize();
  int advance = std::max(1, em * 6 / 10);
  int x = box.Left;
  if (align == Alignment::Center) x = box.Left + (box.Width() - ext.x) / 2;
  if (align == Alignment::Right) x = box.Right - ext.x;
  int y = box.Top;
  if (layout == Layout::Center) y = box.Top + (box.Height() - ext.y) / 2;
  if (layout == Layout::Bottom) y = box.Bottom - ext.y;
  Rect c = clip.intersect(Rect{0, 0, target.Width(), target.Height()});
  uint32_t color = ColorToRGB(font.Color);
  for (char ch : text) {
    if (ch != ' ') {
      // The box leaves out its last column and the top sixth, so neighbouring characters stay
      // apart: size 10 at the origin fills columns 0 to 4 and rows 1 to 9.
      Rect glyph{x, y + em / 6, x + advance - 1, y + em};
      Rect g = glyph.intersect(c);
      for (int py = g.Top; py < g.Bottom; ++py)
        for (int px = g.Left; px < g.Right; ++px) target.setPixel(px, py, color);
    }
    x += advance;
  }
}

}  // namespace tk
