// A whole program on the headless backend, for scenario tests: the two forms
// as the start-up creates them, a profile directory of the test's own, and a
// script of keys at virtual times.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "board/board_form.h"
#include "results/best_list_form.h"
#include "toolkit/application.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/system.h"

namespace testrun {

inline int counter = 0;

// What a key of a German keyboard types, for the scripted entry.
inline int VkFor(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  switch (c) {
    case ' ': return tk::VK_SPACE;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    default: return 0xE7;  // typed some other way
  }
}

class ProgramRun;
inline ProgramRun* currentRun = nullptr;

// --- one trial, as a player plays it ---
enum class Pedal { None, Left, Right };
// Which pedal goes up afterMs after the lamps' onset (None: both held
// through the window); early: afterMs after the press instead, before any
// lamp can light (every wait is 100 ms at the least).
struct Reaction {
  Pedal first = Pedal::None;
  double afterMs = 250;
  bool early = false;
};
// The reaction chosen once the lamps show their pattern.
using Policy = std::function<Reaction(int pattern)>;

// What the board showed, read off its controls.
struct TrialSeen {
  int pattern = 0;
  double waitMs = 0;   // from the press to the onset (0: no onset, an early release)
  double onsetMs = 0;  // the onset stamp, in virtual ms
  std::string label1;
  bool label1Shown = false;
  std::string label2;
  bool greenLit = false;
  bool redLit = false;
  std::array<bool, 3> yellowLit{};
  uint32_t trialCount = 0;
  int beeps = 0;
};

// What the forms still held when they were destroyed (after their
// FormDestroy), and the board's last model, so a test can read the run's end
// after the loop.
struct RunEnd {
  BoardState state;
  bool Backdrop = false, PlainPicture = false, ScenePicture = false, ProfileIni = false;
  bool ListBackground = false, ListLabels = false;
  bool EntryDeleted = false;
};

// The forms as the start-up creates them (CreateForms), recording their end.
class RecordedBoard : public TForm1 {
 public:
  RecordedBoard(tk::Application& app, int64_t CounterFrequency, RunEnd& end, TForm1*& alive)
      : TForm1(app, CounterFrequency), end_(end), alive_(alive) {
    alive_ = this;
  }
  ~RecordedBoard() override {
    end_.state = state;
    end_.Backdrop = Backdrop != nullptr;
    end_.PlainPicture = PlainPicture != nullptr;
    end_.ScenePicture = ScenePicture != nullptr;
    end_.ProfileIni = ProfileIni != nullptr;
    alive_ = nullptr;
  }

 private:
  RunEnd& end_;
  TForm1*& alive_;
};

class RecordedList : public TForm3 {
 public:
  RecordedList(tk::Application& app, ProfileSource profile, ResultSource finalResult, RunEnd& end, TForm3*& alive)
      : TForm3(app, std::move(profile), std::move(finalResult)), end_(end), alive_(alive) {
    alive_ = this;
  }
  ~RecordedList() override {
    end_.ListBackground = ListBackground != nullptr;
    end_.EntryDeleted = EntryDeleted;
    end_.ListLabels = false;
    for (int i = 0; i < ListRows; ++i)
      for (int j = 0; j < ListColumns; ++j)
        end_.ListLabels = end_.ListLabels || ListLabels[i][j] || ShadowLabels[i][j];
    alive_ = nullptr;
  }

 private:
  RunEnd& end_;
  TForm3*& alive_;
};

class ProgramRun {
 public:
  explicit ProgramRun(tk::ScreenInfo screen = {1024, 768, 32}) : backend(screen) {
    dir = std::filesystem::temp_directory_path() /
          ("aw-run-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
#ifndef _WIN32
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // where the single-instance lock lives
#endif
    backend.setExecutablePath((dir / "ampelwache").string());
    backend.setStopAt(10 * 60 * 1000.0);
    currentRun = this;
  }
  ~ProgramRun() {
    // A story that stopped early lets its program end before the forms go.
    if (started_) backend.finishProgram();
    app.reset();
    if (currentRun == this) currentRun = nullptr;
    std::filesystem::remove_all(dir);
  }

  // Checks the machine and creates the forms, as the start-up does
  // (CreateForms, with a board that keeps its last model).
  void create() {
    tk::Result<int64_t> checked = CheckMachine(backend);
    ASSERT_TRUE(checked) << checked.error().what();
    int64_t frequency = checked.value();
    app = std::make_unique<tk::Application>(backend);
    app->Title = "Ampelwache";
    app->CreateForm<RecordedBoard>(frequency, end, board);
    CreateBestListForm<RecordedList>(*app, *board, end, list);
  }
  // Runs the loop to its end; the forms are destroyed then.
  void run() {
    if (!app) create();
    ASSERT_TRUE(app->Run());
  }

  // --- a story in time order: the test and the program take turns ---
  // Creates the forms and starts the loop on the program's own thread; it
  // runs until it first waits.
  void start() {
    if (!app) create();
    started_ = true;
    backend.runProgram([this] { ASSERT_TRUE(app->Run()); });
  }
  double now() const { return backend.nowMs(); }
  // The program runs until its clock reaches ms (or it ends).
  void advanceTo(double ms) { backend.advanceTo(ms); }
  void advanceBy(double ms) { backend.advanceTo(now() + ms); }
  // From one moment the program acts to the next until done() holds (or
  // limitMs); false if the limit came first.
  bool advanceUntil(const std::function<bool()>& done, double limitMs) {
    while (!done()) {
      if (now() >= limitMs || backend.programEnded()) return false;
      advanceTo(std::min(limitMs, std::max(backend.nextWakeMs(), now() + 0.001)));
    }
    return true;
  }
  // Until the lamps of the armed trial are on the screen and their onset
  // stamp is taken; false if none came within 4 s.
  bool advanceToOnset() {
    int64_t before = state().OnsetStamp;
    return advanceUntil([&] { return state().OnsetStamp != before && !state().OnsetPending; }, now() + 4000);
  }
  double onsetMs() { return static_cast<double>(state().OnsetStamp) / 1e6; }
  // Keys and pedals, now; the program handles them at its next turn.
  void pressBothPedals() {
    backend.keyDownAt(now(), tk::VK_LCONTROL);
    backend.keyDownAt(now(), tk::VK_RCONTROL);
  }
  void releaseLeft() { backend.keyUpAt(now(), tk::VK_LCONTROL); }
  void releaseRight() { backend.keyUpAt(now(), tk::VK_RCONTROL); }
  // Both pedals that are still down go up, the left first, and the board has
  // a moment before the next trial.
  void liftBothPedals() {
    advanceBy(20);
    if (backend.keyDown(tk::VK_LCONTROL)) releaseLeft();
    advanceBy(10);
    if (backend.keyDown(tk::VK_RCONTROL)) releaseRight();
    advanceBy(170);
  }
  // One trial from both pedals up: both go down now, the player reacts as the
  // policy says once the lamps show, the board is read once the trial is
  // decided (before the pedals go up), then both pedals are lifted.
  TrialSeen playTrial(const Policy& policy) {
    const double pressed = now();
    pressBothPedals();
    EXPECT_TRUE(advanceToOnset()) << "no lamps after the trial armed at " << pressed;
    const double onset = onsetMs();
    const int pattern = state().LampPattern;  // the window's end clears it
    const Reaction r = policy(pattern);
    if (r.first != Pedal::None) {
      advanceTo(onset + r.afterMs);
      release(r.first);
    }
    advanceTo(onset + (r.first == Pedal::None ? 1100 : r.afterMs + 50));
    TrialSeen seen = look(onset - pressed);
    seen.pattern = pattern;
    seen.onsetMs = onset;
    liftBothPedals();
    return seen;
  }
  // The same reaction whatever the pattern; an early one is played here.
  TrialSeen playTrial(Reaction r) {
    if (!r.early) return playTrial([r](int) { return r; });
    pressBothPedals();
    advanceBy(r.afterMs);
    release(r.first);
    advanceBy(30);
    TrialSeen seen = look(0);
    liftBothPedals();
    return seen;
  }
  // The board as it shows now.
  TrialSeen look(double waitMs = 0);

  // A key pressed now and released 20 ms later (keys act on release).
  void tapKey(int vk, std::string typed = {}) { backend.tapAt(now(), vk, std::move(typed), 20); }
  // A key tapped now, the clock 50 ms on after it (the next key's turn).
  void key(int vk, std::string typed = {}) {
    tapKey(vk, std::move(typed));
    advanceBy(50);
  }
  // Text typed key by key from now on, one key every 50 ms.
  void type(const std::string& text) {
    for (char c : text) key(VkFor(c), std::string(1, c));
  }
  // Nickname and code, then Enter (the title has faded in).
  void enter(const std::string& nick, const std::string& code) {
    type(nick);
    type(code);
    key(tk::VK_RETURN);
  }
  // The entry from now on; returns once the test phase is ready (the hold
  // over, the pedals up).
  void enterAndReachTestNow(const std::string& nick = "ABCDE", const std::string& code = "12345") {
    enter(nick, code);
    advanceBy(1500);
  }
  // Lets the program run to its end (an Escape given before, or the safety
  // net's termination) and joins its thread.
  void finish() {
    if (started_)
      backend.finishProgram();
    else
      run();
  }

  // The board's model: the live one, or after the run the one it ended with.
  BoardState& state() { return board ? board->state : end.state; }

  // When the title has faded in and the entry takes keys.
  static constexpr double kEntryStart = 1100;

  std::string profileText() const {
    std::ifstream in(dir / "Ampelwache.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path profilePath() const { return dir / "Ampelwache.ini"; }

  std::filesystem::path dir;
  tk::HeadlessBackend backend;
  std::unique_ptr<tk::Application> app;
  TForm1* board = nullptr;  // while the board exists
  TForm3* list = nullptr;   // while the best list exists
  RunEnd end;

 private:
  void release(Pedal pedal) {
    if (pedal == Pedal::Left) releaseLeft();
    if (pedal == Pedal::Right) releaseRight();
  }
  bool started_ = false;
};

// The current run's forms and model, for checks written as plain reads.
inline TForm1& Board() {
  if (!currentRun || !currentRun->board) throw std::logic_error("no board: the run has ended or not begun");
  return *currentRun->board;
}
inline TForm3& List() {
  if (!currentRun || !currentRun->list) throw std::logic_error("no best list: the run has ended or not begun");
  return *currentRun->list;
}
inline BoardState& State() {
  if (!currentRun) throw std::logic_error("no run: State() was read outside a program run");
  return currentRun->state();
}

inline TrialSeen ProgramRun::look(double waitMs) {
  TrialSeen r;
  r.pattern = state().LampPattern;
  r.waitMs = waitMs;
  r.label1 = Board().Label1->Caption();
  r.label1Shown = Board().Label1->Visible();
  r.label2 = Board().Label2->Caption();
  r.greenLit = Board().gruen->Visible();
  r.redLit = !Board().rotd->Visible();
  r.yellowLit = {Board().gelb1->Visible(), Board().gelb2->Visible(), Board().gelb3->Visible()};
  r.trialCount = state().TrialCount;
  r.beeps = backend.beeps();
  return r;
}

}  // namespace testrun
