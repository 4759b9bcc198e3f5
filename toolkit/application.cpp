#include "toolkit/application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "toolkit/control.h"
#include "toolkit/error_line.h"
#include "toolkit/timer.h"

namespace tk {

namespace {
Application* current = nullptr;
}

Application::Application(Backend& backend) : backend_(&backend) {
  current = this;
  Canvas::setTextRenderer(&backend);
  backend.setDisplayLostHandler([this] { EndForLostDisplay(); });
}

Application::~Application() {
  backend_->setDisplayLostHandler(nullptr);
  destroyForms();
  if (current == this) current = nullptr;
  if (Canvas::textRenderer() == backend_) Canvas::setTextRenderer(nullptr);
}

Application& Application::instance() {
  if (!current) throw Error("no application");
  return *current;
}

bool Application::exists() { return current != nullptr; }

int64_t Application::now() const { return backend_->counter(); }

int64_t Application::msToTicks(int64_t ms) const {
  int64_t f = backend_->counterFrequency();
  return f > 0 ? ms * f / 1000 : ms * 1000000;
}

// ---------------------------------------------------------------------------
// The loop

Result<void> Application::Run() {
  Form* main = MainForm();
  if (main) {
    if (Result<void> opened = backend_->openWindow(Title); !opened) return opened;
    windowOpen_ = true;
    windowOpened_ = true;
    if (!Icon.empty()) backend_->setWindowIcon(Icon);
    ScreenInfo s = backend_->screen();
    screen_ = Rect{0, 0, s.width, s.height};
    // Where the backend takes bands, the frame is painted a band at a time
    // into one band-sized picture: no screen-sized one of the program's own.
    if (int rows = backend_->bandRows(); rows > 0)
      band_.setSize(s.width, std::min(rows, s.height));
    else
      frame_.setSize(s.width, s.height);
    dirty_ = screen_;
    try {
      main->Show();
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }
  {
    LoopGuard guard(*this);
    while (!terminated_) {
      ProcessMessages();
      if (terminated_) break;
      waitForWork(std::numeric_limits<int32_t>::max());
    }
  }
  destroyForms();
  return {};
}

void Application::ProcessMessages() {
  LoopGuard guard(*this);
  Msg msg;
  while (nextMessage(msg)) {
    handleMessage(msg);
    if (msg.message == WM_QUIT) break;
  }
}

bool Application::processOneMessage() {
  LoopGuard guard(*this);
  Msg msg;
  if (!nextMessage(msg)) return false;
  handleMessage(msg);
  return true;
}

void Application::Terminate() {
  if (quitPosted_) return;
  quitPosted_ = true;
  Msg quit;
  quit.message = WM_QUIT;
  queue_.push_back(quit);
}

void Application::EndForLostDisplay() {
  // The loop is left where it stands (its frames are never resumed); what
  // would follow its end happens here.
  terminated_ = true;
  quitPosted_ = true;
  windowOpen_ = false;  // nothing is painted any more
  destroyForms();
  WriteErrorLine("die Verbindung zum Bildschirm ist verloren; der Lauf wurde wie mit Esc beendet");
  std::fflush(nullptr);
  std::_Exit(kDisplayLostExitCode);
}

void Application::ShowException(const std::exception& e) {
  try {
    backend_->messageBox(e.what());
  } catch (const std::exception& failed) {
    // The error display itself failed: the error still reaches a person, on
    // the standard error stream.
    WriteErrorLine(std::string(e.what()) + " (das Meldungsfenster ist gescheitert: " + failed.what() + ")");
  }
}

void Application::pumpInput() {
  // Until a message is queued: the rest stays with the backend for the next
  // round, so a key is handled without one more look at an empty queue.
  while (queue_.empty()) {
    auto ev = backend_->waitInput(std::numeric_limits<int64_t>::min());
    if (!ev) return;
    enqueue(*ev);
  }
}

void Application::enqueue(const InputEvent& ev) {
  switch (ev.kind) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: {
      Msg m;
      m.message = ev.kind == InputEvent::KeyDown ? WM_KEYDOWN : WM_KEYUP;
      m.wParam = static_cast<uintptr_t>(ev.vk);
      m.repeat = ev.repeat;
      // The character a key typed is known once it is released; the key-up
      // carries it, and the key-down may already have it.
      if (ev.kind == InputEvent::KeyUp || !ev.typed.empty()) m.typed = ev.typed;
      m.hasTyped = ev.kind == InputEvent::KeyUp || !ev.typed.empty();
      queue_.push_back(std::move(m));
      break;
    }
    case InputEvent::CloseRequest:
      // The window offers no close command: a close request does nothing.
      break;
    case InputEvent::FocusGained: {
      // Only the hook sees it (no form handles it): keys went elsewhere for a
      // while, and whoever reads them may have to look at the keys' state now.
      Msg m;
      m.message = WM_SETFOCUS;
      queue_.push_back(std::move(m));
      break;
    }
    case InputEvent::Terminate:
      if (OnTerminateRequest)
        OnTerminateRequest();
      else
        Terminate();
      break;
  }
}

bool Application::nextMessage(Msg& out) {
  // What is queued is older than anything the backend still holds, so it is
  // handed out first; the backend is asked only once the queue is empty (on
  // Windows each ask is a trip to the window server before the key is seen).
  pumpInput();
  if (!queue_.empty()) {
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  showModels();
  if (!dirty_.empty()) {
    out = Msg{};
    out.message = WM_PAINT;
    return true;
  }
  // The earliest due timer; ties go to the one created first.
  int64_t t = now();
  Timer* due = nullptr;
  int dueId = 0;
  for (auto& [id, timer] : timers_) {
    if (timer->running() && timer->due() <= t && (!due || timer->due() < due->due())) {
      due = timer;
      dueId = id;
    }
  }
  if (due) {
    out = Msg{};
    out.message = WM_TIMER;
    out.wParam = static_cast<uintptr_t>(dueId);
    out.lParam = static_cast<intptr_t>(due->generation());
    due->ticked();
    return true;
  }
  return false;
}

void Application::handleMessage(Msg& msg) {
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return;
  }
  if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
    if (msg.hasTyped) typed_[static_cast<int>(msg.wParam)] = msg.typed;
  }
  if (msg.message == WM_PAINT) {
    paintInvalid();
    return;
  }
  try {
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    if (!handled) dispatch(msg);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void Application::dispatch(Msg& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      Form* target = activeForm();
      if (!target) return;
      uint16_t key = static_cast<uint16_t>(msg.wParam);
      // Restored afterwards: a handler may process messages nested.
      struct RepeatFlag {
        bool& flag;
        bool saved;
        ~RepeatFlag() { flag = saved; }
      } restore{keyRepeated_, keyRepeated_};
      keyRepeated_ = msg.message == WM_KEYDOWN && msg.repeat;
      if (msg.message == WM_KEYDOWN)
        target->onKeyDown(key);
      else
        target->onKeyUp(key);
      return;
    }
    case WM_TIMER: {
      auto it = timers_.find(static_cast<int>(msg.wParam));
      // A tick of a timer stopped, restarted or destroyed since it was taken
      // from the queue is dropped.
      if (it == timers_.end()) return;
      Timer* timer = it->second;
      if (!timer->running() || timer->generation() != static_cast<uint64_t>(msg.lParam)) return;
      if (timer->OnTimer) {
        auto handler = timer->OnTimer;  // the handler may replace itself
        handler(timer);
      }
      return;
    }
    default:
      return;
  }
}

void Application::waitForWork(int64_t maxMs) {
  // Also once the program is ending: a handler still waiting for a key to
  // come up must give the processor back each round, not spin.
  if (!queue_.empty() || !dirty_.empty()) return;
  int64_t deadline = now() + msToTicks(maxMs);
  int64_t t = nextTimerDue();
  if (t < deadline) deadline = t;
  if (lowLatency_) deadline = std::min(deadline, now() + msToTicks(1) / 10);
  if (auto ev = backend_->waitInput(deadline)) enqueue(*ev);
}

FrameShown Application::waitFrameShown() {
  // At 60 Hz a frame is shown within two refresh periods of its request;
  // a display that has not answered in a quarter of a second will not.
  constexpr int64_t kReportLimitMs = 250;
  uint64_t frame = backend_->lastFrame();
  int64_t giveUp = now() + msToTicks(kReportLimitMs);
  for (;;) {
    if (auto shown = backend_->frameShown(frame)) return *shown;
    if (terminated_ || !windowOpen_ || now() >= giveUp) return FrameShown{now(), FrameTiming::Unsynced};
    ProcessMessages();
    if (!queue_.empty() || !dirty_.empty()) continue;
    int64_t deadline = std::min({nextTimerDue(), backend_->nextFrameReport(), giveUp});
    if (auto ev = backend_->waitInput(deadline)) enqueue(*ev);
  }
}

void Application::waitUntil(int64_t deadline) {
  while (now() < deadline) {
    if (auto ev = backend_->waitInput(deadline)) enqueue(*ev);
  }
}

int64_t Application::nextTimerDue() const {
  int64_t best = std::numeric_limits<int64_t>::max();
  for (auto& [id, timer] : timers_)
    if (timer->running()) best = std::min(best, timer->due());
  return best;
}

std::string Application::typedText(int vk) const {
  auto it = typed_.find(vk);
  return it == typed_.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------------------
// Painting

void Application::invalidateScreen(const Rect& area) {
  Rect clipped = area.intersect(screen_);
  if (clipped.empty()) return;
  dirty_ = dirty_.empty() ? clipped : dirty_.unite(clipped);
}

void Application::paintArea(const Rect& area) {
  if (band_.empty()) {
    paintInto(frame_, area, Point{0, 0});
    backend_->present(frame_, area);
    return;
  }
  for (int top = area.Top; top < area.Bottom; top += band_.Height()) {
    Rect part{area.Left, top, area.Right, std::min(area.Bottom, top + band_.Height())};
    paintInto(band_, part, Point{0, top});
    backend_->takeBand(band_, top, part);
  }
  backend_->presentTaken(area);
}

void Application::paintInto(Bitmap& target, const Rect& area, Point at) {
  // What lies under no form is black. A form fills all of its bounds, so
  // where one covers the whole area (the board at start: every pixel of the
  // screen) there is nothing left to blacken.
  Canvas& c = target.canvas();
  c.setTarget(&target, at);
  c.setOrigin({0, 0});
  c.setClip(area);
  c.brush.Color = clBlack;
  c.brush.Pattern = nullptr;
  bool covered = false;
  for (Form* f : zOrder_) covered = covered || area.intersect(f->BoundsRect()) == area;
  if (!covered) c.FillRect(area);
  for (Form* f : zOrder_) f->paintTo(target, area, at);
}

void Application::paintInvalid() {
  Rect area = dirty_;
  dirty_ = Rect{};
  if (area.empty() || !windowOpen_) return;
  paintArea(area);
}

void Application::showModels() {
  if (!OnBeforePaint) return;
  try {
    OnBeforePaint();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void Application::repaintScreen(const Rect& area) {
  if (!windowOpen_) return;
  showModels();
  Rect clipped = area.intersect(screen_);
  if (clipped.empty()) return;
  paintArea(clipped);
}

void Application::formShown(Form* f) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
  zOrder_.push_back(f);
  invalidateScreen(f->BoundsRect());
}

void Application::formHidden(Form* f) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
  invalidateScreen(f->BoundsRect());
}

void Application::pushModal(Form* f) { modal_.push_back(f); }

void Application::popModal(Form* f) {
  modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end());
}

Form* Application::activeForm() const {
  if (!modal_.empty()) return modal_.back();
  Form* main = MainForm();
  return main && main->Visible() ? main : nullptr;
}

int Application::registerTimer(Timer* t) {
  int id = nextTimerId_++;
  timers_[id] = t;
  return id;
}

void Application::unregisterTimer(int id) { timers_.erase(id); }

void Application::destroyForms() {
  // Reverse creation order: a later form may still use an earlier one while
  // it is destroyed.
  while (!forms_.empty()) {
    Form* f = forms_.back().get();
    try {
      f->onDestroy();
    } catch (const std::exception& e) {
      ShowException(e);
    }
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
    popModal(f);
    forms_.pop_back();
  }
}

}  // namespace tk
