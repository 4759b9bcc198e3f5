// tk::Application: the message loop, the forms and the message hook.
//
// Index:
//   Msg                 - one message of the queue (keys, timer ticks, quit)
//   OnMessage           - the hook: sees every message before dispatch, in every loop
//   OnBeforePaint       - the forms' controls brought up to their models, before painting
//   ProcessMessages     - handles all pending messages, then paints what is invalid
//   processOneMessage   - handles the next pending message only (modal loops)
//   Run                 - shows the main form, loops until terminated, destroys forms
//   Terminate           - posts the quit message; Terminated() once it was met
//   waitForWork         - blocks until input, the next timer or a deadline
//
// Messages are handled in this order, as on the original platform: posted and
// input messages first, then painting of invalid areas, then due timer ticks.
// Nested loops (ProcessMessages inside a handler, modal forms) are a stack; an
// exception escaping a handler is shown by the default error display and the
// loop goes on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/bitmap.h"
#include "toolkit/form.h"
#include "toolkit/types.h"

namespace tk {

class Timer;

struct Msg {
  uint32_t message = 0;
  uintptr_t wParam = 0;  // key messages: the virtual-key code; timer: the timer id
  intptr_t lParam = 0;
  bool repeat = false;   // key-down from auto-repeat
  std::string typed;     // key messages: the Windows-1252 text the key typed
  bool hasTyped = false;
};

class Application {
 public:
  explicit Application(Backend& backend);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // The application of this process (the toolkit's one platform object).
  static Application& instance();
  static bool exists();

  Backend& backend() const { return *backend_; }

  std::string Title;
  // The window's icon in its sizes (none: the system's default), set when the window opens.
  std::vector<IconImage> Icon;

  // Creates a form and runs its onCreate; the first form created is the main form.
  template <class F, class... Args>
  F& CreateForm(Args&&... args) {
    auto form = std::make_unique<F>(*this, std::forward<Args>(args)...);
    F& ref = *form;
    forms_.push_back(std::move(form));
    ref.onCreate();
    return ref;
  }
  Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main form (opening the window), runs the loop until the
  // application terminates, then destroys the forms in reverse creation order.
  // Fails with the backend's reason when the window could not be opened; the
  // forms are then left to the application's end.
  Result<void> Run();
  void ProcessMessages();
  // Handles the next pending message, if any, as ProcessMessages would, and
  // says whether there was one (the modal loop's step).
  bool processOneMessage();
  void Terminate();
  bool Terminated() const { return terminated_; }

  std::function<void(Msg& msg, bool& handled)> OnMessage;
  // Called whenever a loop has handled what was queued and looks at what to
  // paint, and before each direct repaint: a form brings its controls up to
  // its model here, so that what is painted is never stale, whichever
  // handler changed the model and whatever loop it runs.
  std::function<void()> OnBeforePaint;
  // A termination request from outside (a signal at logout, Ctrl+C in a
  // terminal); without a handler the application terminates.
  std::function<void()> OnTerminateRequest;

  // The end when the display is lost for good, called by the backend from
  // wherever it noticed, with loops and handlers of the forms still on the
  // stack: nothing returns into them. The forms are destroyed in order, as at
  // the end of the loop, so they save what an Escape would have them save;
  // then one line on standard error and the process ends with
  // kDisplayLostExitCode. The display is not touched again.
  [[noreturn]] void EndForLostDisplay();
  static constexpr int kDisplayLostExitCode = 3;

  // Whether Run opened the window (the program has run).
  bool windowOpened() const { return windowOpened_; }

  // The default error display.
  void ShowException(const std::exception& e);

  // Waits for input or the next timer tick, at most maxMs milliseconds; what
  // arrives is queued for the next ProcessMessages. Loops that wait by
  // processing messages call this to give the processor back.
  void waitForWork(int64_t maxMs);
  // While set, waits poll in short slices instead of blocking, so input is
  // taken the moment it arrives (for a timed window of at most a second).
  void setLowLatencyWait(bool on) { lowLatency_ = on; }
  // Like waitForWork, but for a deadline on the counter; never dispatches.
  void waitUntil(int64_t deadline);

  // Handles messages until the frame last painted is on the screen, then
  // tells when it got there. A frame the display never reports (the display
  // stopped answering) counts as shown when the wait gives up, unsynced.
  FrameShown waitFrameShown();

  // Time as the counter gives it.
  int64_t now() const;
  int64_t msToTicks(int64_t ms) const;

  // The text the key typed at its last release, with the modifiers and locks
  // of that moment ("" for none).
  std::string typedText(int vk) const;

  // Used by forms, controls and timers.
  void invalidateScreen(const Rect& screenArea);
  void repaintScreen(const Rect& screenArea);
  void formShown(Form* f);
  void formHidden(Form* f);
  void pushModal(Form* f);
  void popModal(Form* f);
  Form* activeForm() const;
  int registerTimer(Timer* t);
  void unregisterTimer(int id);
  int loopDepth() const { return loopDepth_; }
  // While a key-down is dispatched: whether it is an auto-repeat of a key
  // held down, not a new press (the platform's previous-key-state bit).
  bool keyRepeated() const { return keyRepeated_; }
  // The whole frame last painted (empty where the backend takes bands).
  Bitmap& frame() { return frame_; }

 private:
  struct LoopGuard {  // one level of the stack of nested loops
    explicit LoopGuard(Application& a) : app(a) { ++app.loopDepth_; }
    ~LoopGuard() { --app.loopDepth_; }
    Application& app;
  };

  void pumpInput();  // backend input into the queue until a message is queued
  void enqueue(const InputEvent& ev);
  bool nextMessage(Msg& out);  // posted/input first, then paint, then timers
  void handleMessage(Msg& msg);
  void dispatch(Msg& msg);
  void showModels();  // OnBeforePaint
  void paintInvalid();
  void paintArea(const Rect& area);
  // area (screen coordinates) of the forms into target, whose top-left pixel
  // lies at `at` on the screen.
  void paintInto(Bitmap& target, const Rect& area, Point at);
  int64_t nextTimerDue() const;
  void destroyForms();

  Backend* backend_;
  std::vector<std::unique_ptr<Form>> forms_;
  std::vector<Form*> zOrder_;  // visible forms, bottom first
  std::vector<Form*> modal_;
  std::deque<Msg> queue_;
  std::map<int, Timer*> timers_;
  std::map<int, std::string> typed_;
  int nextTimerId_ = 1;
  bool quitPosted_ = false;
  bool terminated_ = false;
  bool windowOpen_ = false;    // painting reaches the screen
  bool windowOpened_ = false;  // Run opened it, also once the display is lost
  bool lowLatency_ = false;
  int loopDepth_ = 0;
  bool keyRepeated_ = false;
  Rect screen_{};
  Bitmap frame_;  // the whole frame, for a backend that takes no bands
  Bitmap band_;   // one band of it, for one that does
  Rect dirty_{};
};

}  // namespace tk
