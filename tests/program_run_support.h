// A whole program on the headless backend, for scenario tests: the two forms
// as the start-up creates them, a profile directory of the test's own, and a
// script of keys at virtual times.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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
  RecordedList(tk::Application& app, TForm1& board, RunEnd& end, TForm3*& alive)
      : TForm3(app, BoardProfile(board), RunResult(app, board)), end_(end), alive_(alive) {
    alive_ = this;
    board.attachBestList(*this);
  }
  ~RecordedList() override {
    end_.ListBackground = ListBackground != nullptr;
    end_.EntryDeleted = EntryDeleted;
    end_.ListLabels = false;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 2; ++j) end_.ListLabels = end_.ListLabels || ListLabels[i][j] || ShadowLabels[i][j];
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
    int64_t frequency = 0;
    EXPECT_FALSE(CheckMachine(backend, frequency).has_value());
    app = std::make_unique<tk::Application>(backend);
    app->Title = "Ampelwache";
    app->CreateForm<RecordedBoard>(frequency, end, board);
    app->CreateForm<RecordedList>(*board, end, list);
  }
  // Runs the loop to its end; the forms are destroyed then.
  void run() {
    if (!app) create();
    app->Run();
  }

  // --- a story in time order: the test and the program take turns ---
  // Creates the forms and starts the loop on the program's own thread; it
  // runs until it first waits.
  void start() {
    if (!app) create();
    started_ = true;
    backend.runProgram([this] { app->Run(); });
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
  // A key pressed now and released 20 ms later (keys act on release).
  void tapKey(int vk, std::string typed = {}) { backend.tapAt(now(), vk, std::move(typed), 20); }
  // The nickname and code typed from now on, then Enter; returns once the
  // test phase is ready (the hold over, the pedals up).
  void enterAndReachTestNow(const std::string& nick = "ABCDE", const std::string& code = "12345") {
    double end = enterAt(now(), nick, code);
    advanceTo(end + 1500);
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

  // Types text key by key from ms on (one key every 50 ms); returns the time
  // after the last release.
  double typeAt(double ms, const std::string& text) {
    for (char c : text) {
      backend.tapAt(ms, VkFor(c), std::string(1, c), 20);
      ms += 50;
    }
    return ms;
  }
  double keyAt(double ms, int vk, std::string typed = {}) {
    backend.tapAt(ms, vk, std::move(typed), 20);
    return ms + 50;
  }
  // Nickname and code, then Enter, after the title has faded in.
  double enterAt(double ms, const std::string& nick, const std::string& code) {
    ms = typeAt(ms, nick);
    ms = typeAt(ms, code);
    return keyAt(ms, tk::VK_RETURN);
  }
  // When the test phase is reached by a standard entry at 1100 ms: the release
  // of Enter, the hold of more than 1333 ms, and some margin.
  static constexpr double kEntryStart = 1100;
  double enterAndReachTest(const std::string& nick = "ABCDE", const std::string& code = "12345") {
    double end = enterAt(kEntryStart, nick, code);
    return end + 1500;
  }

  // The pedals.
  void bothDownAt(double ms) {
    backend.keyDownAt(ms, tk::VK_LCONTROL);
    backend.keyDownAt(ms + 1, tk::VK_RCONTROL);
  }
  void leftUpAt(double ms) { backend.keyUpAt(ms, tk::VK_LCONTROL); }
  void rightUpAt(double ms) { backend.keyUpAt(ms, tk::VK_RCONTROL); }

  // Calls then(onsetMs) once the lamps of a trial armed after fromMs are on
  // the screen (the onset stamp taken), looking every millisecond.
  void whenLampsShow(double fromMs, std::function<void(double onsetMs)> then, double giveUpMs = 4000) {
    // The stamp to compare with is the one of the running program at fromMs,
    // not whatever the state held when the script was written.
    backend.actionAt(fromMs, [this, fromMs, giveUpMs, then] {
      int64_t before = state().OnsetStamp;
      poll(fromMs + 1, fromMs + giveUpMs, [this, before, then] {
        if (state().OnsetStamp == before || state().OnsetPending) return false;
        then(static_cast<double>(state().OnsetStamp) / 1e6);
        return true;
      });
    });
  }
  void poll(double ms, double untilMs, std::function<bool()> done) {
    backend.actionAt(ms, [this, ms, untilMs, done] {
      if (!done() && ms + 1 <= untilMs) poll(ms + 1, untilMs, done);
    });
  }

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
inline BoardState& State() { return currentRun->state(); }

}  // namespace testrun
