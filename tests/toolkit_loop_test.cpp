// The message loop's semantics, as scenarios on the headless backend.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/system.h"
#include "toolkit/timer.h"

namespace {

using tk::Application;
using tk::HeadlessBackend;

std::vector<std::string>* journal = nullptr;

class ProbeForm : public tk::Form {
 public:
  ProbeForm(Application& app, std::string name) : Form(app), name_(std::move(name)) { KeyPreview = true; }
  std::function<void(uint16_t)> keyDown, keyUp;
  void onCreate() override { log("create"); }
  void onKeyDown(uint16_t& key) override {
    log("down " + std::to_string(key));
    if (keyDown) keyDown(key);
  }
  void onKeyUp(uint16_t& key) override {
    log("up " + std::to_string(key));
    if (keyUp) keyUp(key);
  }
  void onDestroy() override { log("destroy"); }

 private:
  void log(const std::string& what) {
    if (journal) journal->push_back(name_ + " " + what);
  }
  std::string name_;
};

class LoopTest : public ::testing::Test {
 protected:
  LoopTest() : app(backend) { journal = &log; }
  ~LoopTest() override { journal = nullptr; }

  std::vector<std::string> log;
  HeadlessBackend backend{{1024, 768, 32}};
  Application app;
};

TEST_F(LoopTest, HookSeesEveryMessageFirstAndHandledStopsDispatch) {
  auto& form = app.CreateForm<ProbeForm>("main");
  form.keyUp = [&](uint16_t key) {
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  app.OnMessage = [&](tk::Msg& m, bool& handled) {
    if (m.message == tk::WM_KEYDOWN || m.message == tk::WM_KEYUP)
      log.push_back("hook " + std::to_string(m.message) + " " + std::to_string(m.wParam));
    handled = m.wParam == 'A';  // swallow the A key
  };
  backend.tapAt(10, 'A', {}, 5);
  backend.tapAt(20, 'B', {}, 5);
  backend.tapAt(30, tk::VK_ESCAPE, {}, 5);
  ASSERT_TRUE(app.Run());
  std::vector<std::string> expected = {"main create",   "hook 256 65",  "hook 257 65",  "hook 256 66",
                                       "main down 66", "hook 257 66", "main up 66",   "hook 256 27",
                                       "main down 27", "hook 257 27", "main up 27",   "main destroy"};
  EXPECT_EQ(log, expected);
}

TEST_F(LoopTest, NestedProcessingReentersHookAndHandlers) {
  auto& form = app.CreateForm<ProbeForm>("main");
  int depthSeenByHook = 0;
  app.OnMessage = [&](tk::Msg& m, bool&) {
    if (m.message == tk::WM_KEYUP) depthSeenByHook = std::max(depthSeenByHook, app.loopDepth());
  };
  form.keyUp = [&](uint16_t key) {
    if (key == 'N') {
      // Wait inside the handler, processing messages: the later keys are
      // handled here, nested.
      while (!app.Terminated() && backend.nowMs() < 200) {
        app.ProcessMessages();
        app.waitForWork(1);
      }
      log.push_back("nested wait over");
    }
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  backend.tapAt(10, 'N');
  backend.tapAt(50, 'X');
  backend.tapAt(100, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  std::vector<std::string> expected = {"main create", "main down 78", "main up 78", "main down 88",
                                       "main up 88",  "main down 27", "main up 27", "nested wait over",
                                       "main destroy"};
  EXPECT_EQ(log, expected);
  EXPECT_GE(depthSeenByHook, 3);  // Run's loop, the outer ProcessMessages, the nested one
}

// A form whose picture comes from a model that only the before-paint hook
// copies into it: whatever a handler changes, and whichever loop paints
// (the main one, one nested in a handler, a direct repaint), the picture
// painted is the model's of that moment.
class ModelForm : public tk::Form {
 public:
  using Form::Form;
  int shown = -1;
  std::function<void(uint16_t)> keyUp;
  void onKeyUp(uint16_t& key) override {
    if (keyUp) keyUp(key);
  }
  void onPaint() override {
    if (journal) journal->push_back("paint " + std::to_string(shown));
  }
};

TEST_F(LoopTest, TheModelIsShownBeforeEveryPaint) {
  auto& form = app.CreateForm<ModelForm>();
  form.setBounds(0, 0, 100, 100);
  int model = 0;
  app.OnBeforePaint = [&] {
    if (form.shown != model) form.Invalidate();
    form.shown = model;
  };
  form.keyUp = [&](uint16_t key) {
    if (key == 'A') model = 1;  // painted by the main loop
    if (key == 'B') {
      model = 2;
      app.ProcessMessages();  // a handler that paints before it goes on
      log.push_back("nested done");
    }
    if (key == 'C') {
      model = 3;
      app.repaintScreen(form.BoundsRect());
      log.push_back("repainted");
    }
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  backend.tapAt(10, 'A', {}, 5);
  backend.tapAt(20, 'B', {}, 5);
  backend.tapAt(30, 'C', {}, 5);
  backend.tapAt(40, tk::VK_ESCAPE, {}, 5);
  ASSERT_TRUE(app.Run());  // the forms are gone after it
  // The direct repaint showed 3 at once; the area it invalidated is painted
  // again by the loop.
  std::vector<std::string> expected = {"paint 0", "paint 1",   "paint 2", "nested done",
                                       "paint 3", "repainted", "paint 3"};
  EXPECT_EQ(log, expected);
}

TEST_F(LoopTest, TimerStoppedBeforeItsDueTickIsHandledNeverTicks) {
  auto& form = app.CreateForm<ProbeForm>("main");
  tk::Timer killer(app), victim(app), hooked(app);
  int victimTicks = 0, hookedTicks = 0;
  victim.OnTimer = [&](tk::Timer*) { ++victimTicks; };
  hooked.OnTimer = [&](tk::Timer*) { ++hookedTicks; };
  // Both are due in the same wait; the first handled stops the other, whose
  // tick is then dropped although it was due.
  killer.OnTimer = [&](tk::Timer* t) {
    t->setInterval(0);
    victim.setInterval(0);
  };
  killer.setInterval(100);
  victim.setInterval(100);
  // A tick already taken from the queue is dropped when the hook stops its
  // timer before the tick is dispatched.
  app.OnMessage = [&](tk::Msg& m, bool&) {
    if (m.message == tk::WM_TIMER && backend.nowMs() >= 300) hooked.setInterval(0);
  };
  hooked.setInterval(300);
  form.keyUp = [&](uint16_t) { app.Terminate(); };
  backend.tapAt(500, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  EXPECT_EQ(victimTicks, 0);
  EXPECT_EQ(hookedTicks, 0);
}

TEST_F(LoopTest, HandlerThatStopsItsTimerGetsOneTickPerStart) {
  auto& form = app.CreateForm<ProbeForm>("main");
  tk::Timer timer(app);
  std::vector<double> ticks;
  timer.OnTimer = [&](tk::Timer* t) {
    t->setInterval(0);
    ticks.push_back(backend.nowMs());
  };
  form.keyUp = [&](uint16_t key) {
    if (key == 'S') timer.setInterval(250);
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  backend.tapAt(100, 'S');    // started at the release (130): one tick at 380
  backend.tapAt(1000, 'S');   // started at 1030, due at 1280 ...
  backend.tapAt(1100, 'S');   // ... restarted at 1130 before that: one tick at 1380
  backend.tapAt(3000, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  EXPECT_EQ(ticks, (std::vector<double>{380, 1380}));
}

TEST_F(LoopTest, RepeatingTimerTicksAtItsInterval) {
  app.CreateForm<ProbeForm>("main");
  tk::Timer timer(app);
  int ticks = 0;
  timer.OnTimer = [&](tk::Timer* t) {
    if (++ticks == 4) {
      t->setInterval(0);
      app.Terminate();
    }
  };
  timer.setInterval(100);
  ASSERT_TRUE(app.Run());
  EXPECT_EQ(ticks, 4);
  EXPECT_DOUBLE_EQ(backend.nowMs(), 400);
}

TEST_F(LoopTest, ModalFormReturnsWhenClosedAndGetsTheKeys) {
  auto& main = app.CreateForm<ProbeForm>("main");
  auto& dialog = app.CreateForm<ProbeForm>("dialog");
  dialog.keyUp = [&](uint16_t) { dialog.Close(); };
  main.keyUp = [&](uint16_t key) {
    if (key == 'M') {
      int r = dialog.ShowModal();
      log.push_back("modal returned " + std::to_string(r) + (dialog.Visible() ? " visible" : " hidden"));
    }
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  backend.tapAt(10, 'M');
  backend.tapAt(100, 'Q');
  backend.tapAt(200, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  std::vector<std::string> expected = {"main create",  "dialog create",  "main down 77",
                                       "main up 77",   "dialog down 81", "dialog up 81",
                                       "modal returned 2 hidden", "main down 27", "main up 27",
                                       "dialog destroy", "main destroy"};
  EXPECT_EQ(log, expected);
}

TEST_F(LoopTest, ExceptionInHandlerIsShownAndLoopGoesOn) {
  auto& form = app.CreateForm<ProbeForm>("main");
  form.keyUp = [&](uint16_t key) {
    if (key == 'E') throw tk::Error("nach /x/Ampelwache.ini kann nicht geschrieben werden");
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  backend.tapAt(10, 'E');
  backend.tapAt(20, 'F');
  backend.tapAt(30, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  ASSERT_EQ(backend.messageBoxes().size(), 1u);
  EXPECT_EQ(backend.messageBoxes()[0], "nach /x/Ampelwache.ini kann nicht geschrieben werden");
  EXPECT_NE(std::find(log.begin(), log.end(), "main up 70"), log.end());
}

TEST_F(LoopTest, FormsAreDestroyedInReverseCreationOrder) {
  auto& main = app.CreateForm<ProbeForm>("first");
  app.CreateForm<ProbeForm>("second");
  app.CreateForm<ProbeForm>("third");
  main.keyUp = [&](uint16_t) { main.Close(); };  // closing the main form ends the program
  backend.tapAt(10, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  std::vector<std::string> tail(log.end() - 3, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"third destroy", "second destroy", "first destroy"}));
}

TEST_F(LoopTest, CloseRequestDoesNothingAndTerminationRequestReachesTheHandler) {
  app.CreateForm<ProbeForm>("main");
  int requests = 0;
  app.OnTerminateRequest = [&] {
    ++requests;
    app.Terminate();
  };
  backend.closeRequestAt(10);
  backend.actionAt(20, [&] { log.push_back(app.Terminated() ? "terminated" : "running"); });
  backend.terminateAt(30);
  ASSERT_TRUE(app.Run());
  EXPECT_EQ(requests, 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "running"), log.end());
}

// A handler that waits for a key to come up goes on waiting after the
// program was told to end (Escape while the pedals are still held): each
// round must still give the processor back and let time pass, not spin.
TEST_F(LoopTest, WaitAfterTerminateStillWaitsForInput) {
  auto& form = app.CreateForm<ProbeForm>("main");
  int rounds = 0;
  bool released = false;
  form.keyUp = [&](uint16_t key) {
    if (key != tk::VK_ESCAPE) return;
    app.Terminate();
    // Bounded, so a wait that returns at once fails here instead of hanging.
    while (rounds < 100000) {
      app.ProcessMessages();
      if (!backend.keyDown(tk::VK_CONTROL)) {
        released = true;
        break;
      }
      ++rounds;
      app.waitForWork(1);
    }
  };
  backend.keyDownAt(10, tk::VK_CONTROL);
  backend.tapAt(20, tk::VK_ESCAPE, {}, 5);
  backend.keyUpAt(500, tk::VK_CONTROL);
  ASSERT_TRUE(app.Run());
  EXPECT_TRUE(released);
  EXPECT_GE(backend.nowMs(), 500);
  // About one round a millisecond of the 475 waited, not a hundred thousand.
  EXPECT_LE(rounds, 1000);
}

TEST_F(LoopTest, KeyStateIsThePhysicalStateNotTheMessages) {
  auto& form = app.CreateForm<ProbeForm>("main");
  std::vector<bool> leftAtKeyUp;
  form.keyUp = [&](uint16_t key) {
    if (key == tk::VK_CONTROL) leftAtKeyUp.push_back(tk::GetAsyncKeyState(tk::VK_LCONTROL) < 0);
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  // The right Ctrl goes up while the left one is held: the key-up of the right
  // key finds the left one still down; the later one finds neither.
  backend.keyDownAt(10, tk::VK_LCONTROL);
  backend.keyDownAt(11, tk::VK_RCONTROL);
  backend.keyUpAt(50, tk::VK_RCONTROL);
  backend.keyUpAt(60, tk::VK_LCONTROL);
  backend.tapAt(100, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  EXPECT_EQ(leftAtKeyUp, (std::vector<bool>{true, false}));
}

TEST_F(LoopTest, SleepKeepsInputQueued) {
  auto& form = app.CreateForm<ProbeForm>("main");
  form.keyUp = [&](uint16_t key) {
    if (key == 'S') {
      tk::Sleep(500);
      log.push_back("slept");
    }
    if (key == tk::VK_ESCAPE) app.Terminate();
  };
  backend.tapAt(10, 'S');
  backend.tapAt(100, 'X');
  backend.tapAt(700, tk::VK_ESCAPE);
  ASSERT_TRUE(app.Run());
  auto slept = std::find(log.begin(), log.end(), "slept");
  auto x = std::find(log.begin(), log.end(), "main down 88");
  ASSERT_NE(slept, log.end());
  ASSERT_NE(x, log.end());
  EXPECT_LT(slept, x);
}

}  // namespace

namespace {

// Turns: the test advances the program's clock and looks at it between
// steps, also while a handler runs a nested loop that waits.
TEST_F(LoopTest, TurnsHandControlBackInsideANestedLoopAtTheTimeAdvancedTo) {
  auto& form = app.CreateForm<ProbeForm>("main");
  int depthInside = 0;
  bool waiting = false;
  form.keyUp = [&](uint16_t key) {
    if (key == tk::VK_ESCAPE) {
      app.Terminate();
      return;
    }
    // Waits by processing messages until the space bar goes up, as a hold does.
    waiting = true;
    while (backend.keyDown(tk::VK_SPACE) && !app.Terminated()) {
      app.ProcessMessages();
      depthInside = app.loopDepth();
      app.waitForWork(1);
    }
    waiting = false;
  };
  bool ran = false;
  backend.runProgram([&] { ran = app.Run().ok(); });
  EXPECT_EQ(backend.nowMs(), 0);

  backend.keyDownAt(95, tk::VK_SPACE);
  backend.tapAt(100, 'A', {}, 10);  // its release starts the wait
  backend.advanceTo(250);
  EXPECT_EQ(backend.nowMs(), 250);
  EXPECT_TRUE(waiting);
  EXPECT_GE(depthInside, 2);  // the run loop and the nested one

  backend.keyUpAt(backend.nowMs(), tk::VK_SPACE);
  backend.advanceTo(260);
  EXPECT_FALSE(waiting);
  EXPECT_EQ(backend.nowMs(), 260);

  backend.tapAt(300, tk::VK_ESCAPE, {}, 5);
  backend.advanceTo(400);
  EXPECT_TRUE(backend.programEnded());
  backend.finishProgram();
  EXPECT_TRUE(ran);
  std::vector<std::string> expected = {"main create", "main down 32", "main down 65", "main up 65",
                                       "main up 32",  "main down 27", "main up 27", "main destroy"};
  EXPECT_EQ(log, expected);
}

TEST_F(LoopTest, TurnsKeepAWaitingProgramStillUntilTheTestAdvances) {
  app.CreateForm<ProbeForm>("main");
  int ticks = 0;
  tk::Timer timer(app);
  timer.OnTimer = [&](tk::Timer*) { ++ticks; };
  timer.setInterval(100);
  backend.runProgram([&] { ASSERT_TRUE(app.Run()); });
  backend.advanceTo(350);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(backend.nowMs(), 350);
  EXPECT_DOUBLE_EQ(backend.nextWakeMs(), 400);  // the next tick, nothing sooner
  backend.advanceTo(350);  // no time passes: nothing happens
  EXPECT_EQ(ticks, 3);
  timer.setInterval(0);
  backend.terminateAt(backend.nowMs());
  backend.finishProgram();
}

}  // namespace

namespace {

// The default error display: a message box with the error's message; where
// the box itself fails, the message still reaches a person on stderr.
class FailingBoxBackend : public tk::HeadlessBackend {
 public:
  void messageBox(std::string_view) override { throw tk::Error("no message box", ENOMEM); }
};

TEST(DefaultErrorDisplay, ShowsTheMessageAndFallsBackToStderrWhenTheBoxFails) {
  tk::HeadlessBackend backend;
  {
    Application app(backend);
    app.ShowException(tk::Error("Ampelwache.ini", ENOSPC));
  }
  ASSERT_EQ(backend.messageBoxes().size(), 1u);
  EXPECT_EQ(backend.messageBoxes()[0], "Ampelwache.ini: " + std::generic_category().message(ENOSPC));

  FailingBoxBackend failing;
  Application app(failing);
  testing::internal::CaptureStderr();
  app.ShowException(tk::Error("the profile cannot be written"));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the profile cannot be written"), std::string::npos) << said;
  EXPECT_NE(said.find("no message box"), std::string::npos) << said;
}

}  // namespace

// Counts the backend's waits after the one that handed over a key, up to the
// moment the hook sees that key. On Windows every wait is a trip to the
// window server, so a key already taken must not wait for another one.
class CountingBackend : public tk::HeadlessBackend {
 public:
  std::optional<tk::InputEvent> waitInput(int64_t deadline) override {
    auto e = tk::HeadlessBackend::waitInput(deadline);
    sinceKey = e ? 0 : sinceKey + 1;
    return e;
  }
  int sinceKey = 0;
};

TEST(InputQueue, AKeyTakenFromTheBackendReachesTheHookWithoutAnotherWait) {
  CountingBackend backend;
  Application app(backend);
  app.CreateForm<ProbeForm>("main");
  std::vector<int> waitsBefore;
  std::vector<uintptr_t> keys;
  app.OnMessage = [&](tk::Msg& m, bool&) {
    if (m.message != tk::WM_KEYDOWN && m.message != tk::WM_KEYUP) return;
    waitsBefore.push_back(backend.sinceKey);
    keys.push_back(m.wParam);
    if (m.wParam == tk::VK_ESCAPE && m.message == tk::WM_KEYUP) app.Terminate();
  };
  backend.tapAt(10, tk::VK_LCONTROL, {}, 5);
  // Two keys at the same moment still arrive in their order.
  backend.tapAt(30, 'A', {}, 5);
  backend.tapAt(30, 'B', {}, 5);
  backend.tapAt(50, tk::VK_ESCAPE, {}, 5);
  ASSERT_TRUE(app.Run());
  std::vector<uintptr_t> order = {tk::VK_CONTROL, tk::VK_CONTROL, 'A', 'B', 'A', 'B', tk::VK_ESCAPE, tk::VK_ESCAPE};
  EXPECT_EQ(keys, order);
  EXPECT_EQ(waitsBefore, std::vector<int>(order.size(), 0));
}
