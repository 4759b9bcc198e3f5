// tk::HeadlessBackend: the test backend. A virtual clock that moves only when
// the program waits (to the next scripted event or the wait's deadline), a
// script of key events and actions at virtual times, a key-state table, an
// in-memory screen, and records of beeps, message boxes and presents.
//
// A scripted run of the whole program takes milliseconds of real time and
// gives the same result every time.
//
// Turns: a test can also run the program on a thread of its own and take
// turns with it (runProgram, advanceTo). Exactly one of the two runs at any
// time, handing over through one mutex, so the run stays deterministic and
// the test reads the program's state only while the program waits. The
// program hands the turn back wherever it waits, a nested loop included,
// when its clock would pass the time the test advanced to.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/bitmap.h"

namespace tk {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(ScreenInfo screen = {1024, 768, 32});

  // --- the script (times in virtual milliseconds since the backend's start) ---
  // A physical key goes down / up. VK_LCONTROL and VK_RCONTROL arrive as
  // VK_CONTROL messages, VK_LSHIFT/VK_RSHIFT as VK_SHIFT; the key-state table
  // knows which one it was. typed is what the key types (Windows-1252).
  void keyDownAt(double ms, int vk, std::string typed = {});
  void keyUpAt(double ms, int vk, std::string typed = {});
  // Down at ms, up at ms + holdMs; the typed text rides on the key-up.
  void tapAt(double ms, int vk, std::string typed = {}, double holdMs = 30);
  // A keypad key (VK_NUMPAD0 .. VK_NUMPAD9, VK_DECIMAL) down and up as the
  // keyboard gives it: with NumLock on, that code typing its digit or ".";
  // with NumLock off, the cursor key it then is (keypad 4 is VK_LEFT), typing
  // nothing.
  void keypadTapAt(double ms, int numpadVk, bool numLock, double holdMs = 30);
  void autoRepeatAt(double ms, int vk);  // one repeated key-down
  void closeRequestAt(double ms);
  // The window gets the keyboard back (another window had it; keys changed
  // meanwhile with setPhysicalKey, which sends no event).
  void focusGainedAt(double ms);
  void terminateAt(double ms);
  // Runs test code when the virtual clock passes ms (inside the program's wait).
  void actionAt(double ms, std::function<void()> action);
  // When the clock reaches this time with nothing left to do, a termination
  // request ends the run (a safety net against a test that would wait forever).
  void setStopAt(double ms) { stopAt_ = msToNs(ms); }

  // --- turns (called from the test's thread) ---
  // Starts program on a thread of its own and returns once it waits for a
  // time after now, or has ended.
  void runProgram(std::function<void()> program);
  // Lets the program run until its clock would pass ms (events and timers
  // due at ms are handled); returns with the clock at ms, or earlier when
  // the program has ended.
  void advanceTo(double ms);
  bool programEnded() const { return programEnded_; }
  // When the program, waiting now, next has something to do (its next
  // scripted event or the end of its wait): nothing in it changes before.
  double nextWakeMs() const;
  // Lets the program run to its end with no more turns and joins its thread;
  // rethrows what escaped the program.
  void finishProgram();
  ~HeadlessBackend() override;

  // --- the machine ---
  void setScreen(ScreenInfo s) { screen_ = s; }
  void setVersion(VersionInfo v) { version_ = v; }
  void setCounterFrequency(int64_t f) { frequency_ = f; }
  void setExecutablePath(std::string p) { exePath_ = std::move(p); }
  void setExecutablePathFails(std::string why) { exePath_ = Error(std::move(why)); }
  void setWindowFails(std::string error) { windowError_ = std::move(error); }
  void setPhysicalKey(int vk, bool down);  // state only, no event
  // The display is lost for good: calls the handler the application set,
  // which ends the process (call it from an action, in a child process).
  void loseDisplay() {
    if (displayLost_) displayLost_();
  }

  // --- what happened ---
  double nowMs() const { return static_cast<double>(now_) / 1e6; }
  int64_t nowNs() const { return now_; }
  void advanceMs(double ms) { now_ += msToNs(ms); }
  const Bitmap& screenPixels() const { return screenBitmap_; }
  uint32_t screenPixel(int x, int y) const { return screenBitmap_.pixel(x, y); }
  int beeps() const { return static_cast<int>(beepTimes_.size()); }
  const std::vector<double>& beepTimes() const { return beepTimes_; }
  const std::vector<std::string>& messageBoxes() const { return messageBoxes_; }
  struct PresentRecord {
    Rect area;
    int64_t atNs;
  };
  const std::vector<PresentRecord>& presents() const { return presents_; }
  // Takes the frame in bands of this many rows, as a backend that keeps the
  // frame in the display's format does (0, the default: whole frames).
  void setBandRows(int rows) { bandRows_ = rows; }
  int bandsTaken() const { return bandsTaken_; }
  bool windowOpen() const { return windowOpen_; }
  const std::vector<IconImage>& windowIcon() const { return windowIcon_; }
  bool cursorShown() const { return cursorShown_; }
  int raises() const { return raises_; }
  bool scriptDone() const { return script_.empty(); }
  // The display's clock: a frame handed over is shown at the next tick of a
  // 60 Hz clock that started with the backend (ticks kFramePeriodNs apart),
  // and a newer frame due at the same tick skips it, as X Present does.
  static constexpr int64_t kFramePeriodNs = 16666667;
  const FrameLedger& frames() const { return frames_; }

  // --- Backend ---
  int64_t counter() override { return now_; }
  int64_t counterFrequency() override { return frequency_; }
  ScreenInfo screen() override { return screen_; }
  VersionInfo version() override { return version_; }
  Result<void> openWindow(std::string_view title) override;
  void setWindowIcon(const std::vector<IconImage>& sizes) override { windowIcon_ = sizes; }
  void raiseWindow() override { ++raises_; }
  std::optional<InputEvent> waitInput(int64_t deadline) override;
  bool keyDown(int vk) override;
  void present(const Bitmap& frame, Rect area) override;
  int bandRows() const override { return bandRows_; }
  void takeBand(const Bitmap& band, int top, Rect area) override;
  void presentTaken(Rect area) override;
  uint64_t lastFrame() override { return frames_.lastRequested(); }
  std::optional<FrameShown> frameShown(uint64_t frame) override;
  int64_t nextFrameReport() override;
  void beep() override { beepTimes_.push_back(nowMs()); }
  void messageBox(std::string_view text) override { messageBoxes_.emplace_back(text); }
  void showCursor(bool shown) override { cursorShown_ = shown; }
  Result<std::string> executablePath() override { return exePath_; }
  void setDisplayLostHandler(std::function<void()> handler) override { displayLost_ = std::move(handler); }
  void drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text, Alignment align,
                Layout layout) override;
  Point textExtent(const Font& font, std::string_view text) override;

  static int64_t msToNs(double ms) { return static_cast<int64_t>(ms * 1e6 + (ms >= 0 ? 0.5 : -0.5)); }

 private:
  struct Step {
    int64_t at = 0;
    uint64_t order = 0;
    std::optional<InputEvent> event;
    int physicalVk = 0;  // key whose state the event changes
    std::function<void()> action;
  };
  void add(Step s);
  std::optional<InputEvent> runStep(Step& s);
  enum class Turn { Test, Program };
  void handOver(Rect area);  // a frame of area to the display's clock
  void giveTurn(Turn to);  // hands over and waits until the turn comes back

  ScreenInfo screen_;
  VersionInfo version_{true, 2, 6, 1, 0};
  int64_t frequency_ = 1000000000;
  int64_t now_ = 0;
  int64_t stopAt_ = -1;
  bool stopSent_ = false;
  Result<std::string> exePath_ = std::string("/tmp/ampelwache-headless/ampelwache");
  std::string windowError_;
  bool windowOpen_ = false;
  std::vector<IconImage> windowIcon_;
  bool cursorShown_ = true;
  int raises_ = 0;
  std::multimap<std::pair<int64_t, uint64_t>, Step> script_;
  uint64_t nextOrder_ = 0;
  std::map<int, bool> keys_;
  Bitmap screenBitmap_;
  int bandRows_ = 0;
  int bandsTaken_ = 0;
  std::vector<double> beepTimes_;
  std::vector<std::string> messageBoxes_;
  std::vector<PresentRecord> presents_;
  // Frames handed over and not yet shown: number and the tick due.
  void settleFrames();
  struct PendingFrame {
    uint64_t frame;
    int64_t due;
  };
  std::vector<PendingFrame> pendingFrames_;
  FrameLedger frames_;
  std::function<void()> displayLost_;

  // Turns: horizon_ is the latest time the program may reach in its turn.
  bool turns_ = false;
  int64_t horizon_ = 0;
  std::mutex turnMutex_;
  std::condition_variable turnChanged_;
  Turn turn_ = Turn::Test;
  bool programEnded_ = false;
  int64_t waitDeadline_ = 0;  // of the wait that handed the turn over
  std::exception_ptr programError_;
  std::thread program_;
};

}  // namespace tk
