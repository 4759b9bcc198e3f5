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
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "board/unit1.h"
#include "results/unit3.h"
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
  }
  ~ProgramRun() {
    Form1 = nullptr;
    Form3 = nullptr;
    app.reset();
    std::filesystem::remove_all(dir);
  }

  // Checks the machine and creates the forms, as the start-up does.
  void create() {
    EXPECT_FALSE(CheckMachine(backend).has_value());
    app = std::make_unique<tk::Application>(backend);
    app->Title = "Ampelwache";
    Form1 = &app->CreateForm<TForm1>();
    Form3 = &app->CreateForm<TForm3>();
  }
  // Runs the loop to its end; the forms are destroyed then.
  void run() {
    if (!app) create();
    app->Run();
    Form1 = nullptr;
    Form3 = nullptr;
  }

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
      int64_t before = OnsetStamp;
      poll(fromMs + 1, fromMs + giveUpMs, [before, then] {
        if (OnsetStamp == before || OnsetPending) return false;
        then(static_cast<double>(OnsetStamp) / 1e6);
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
};

}  // namespace testrun
