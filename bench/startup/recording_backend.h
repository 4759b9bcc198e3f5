// A backend that forwards every slot to another one and records each
// present(): when it returned (the backend's counter) and what area it put
// on the screen, with the board's phase at that moment. The start-up
// harness reads the first frame and the fades off this record.
#pragma once

#include "board/board_state.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "bench/startup/startup_figures.h"
#include "toolkit/backend.h"

namespace bench {

// The process's resident memory now, in MB (Linux: /proc/self/statm).
double ResidentMb();


class RecordingBackend : public tk::Backend {
 public:
  explicit RecordingBackend(tk::Backend& inner) : inner_(inner) {}

  // Presents of the board area so far, by phase 0 .. 2; for the driver thread.
  int boardPresents(int phase) const { return boardPresents_[phase].load(); }
  // The board area (set before the first present).
  void setBoardArea(tk::Rect area) { boardArea_ = area; }
  // The board whose phase each present is counted under.
  void setBoard(const BoardState& board) { board_ = &board; }
  // Read after the loop has ended.
  const std::vector<PresentRecord>& presents() const { return presents_; }

  int64_t counter() override { return inner_.counter(); }
  int64_t counterFrequency() override { return inner_.counterFrequency(); }
  tk::ScreenInfo screen() override { return inner_.screen(); }
  tk::VersionInfo version() override { return inner_.version(); }
  tk::Result<void> openWindow(std::string_view title) override;
  // Counter when openWindow returned (0 before).
  int64_t windowOpened() const { return windowOpened_; }
  // Resident memory when openWindow returned and after the first present of
  // the whole screen (MB; 0 before).
  double windowResidentMb() const { return windowResidentMb_; }
  double firstFullResidentMb() const { return firstFullResidentMb_; }
  void raiseWindow() override { inner_.raiseWindow(); }
  std::optional<tk::InputEvent> waitInput(int64_t deadline) override;
  bool keyDown(int vk) override { return inner_.keyDown(vk); }
  void present(const tk::Bitmap& frame, tk::Rect area) override;
  int bandRows() const override { return inner_.bandRows(); }
  void takeBand(const tk::Bitmap& band, int top, tk::Rect area) override { inner_.takeBand(band, top, area); }
  void presentTaken(tk::Rect area) override;
  uint64_t lastFrame() override { return inner_.lastFrame(); }
  std::optional<tk::FrameShown> frameShown(uint64_t frame) override;
  int64_t nextFrameReport() override { return inner_.nextFrameReport(); }
  // When the display showed the first whole-screen frame, by its own report
  // (0 while it has not said; the present's return where it gives none).
  int64_t firstFullShown() const { return firstShown_; }
  void beep() override { inner_.beep(); }
  void messageBox(std::string_view text) override { inner_.messageBox(text); }
  void showCursor(bool shown) override { inner_.showCursor(shown); }
  tk::Result<std::string> executablePath() override { return inner_.executablePath(); }
  void setDisplayLostHandler(std::function<void()> handler) override {
    inner_.setDisplayLostHandler(std::move(handler));
  }
  void drawText(tk::Bitmap& target, tk::Rect box, tk::Rect clip, const tk::Font& font, std::string_view text,
                tk::Alignment align, tk::Layout layout) override {
    inner_.drawText(target, box, clip, font, text, align, layout);
  }
  tk::Point textExtent(const tk::Font& font, std::string_view text) override {
    return inner_.textExtent(font, text);
  }

 private:
  tk::Backend& inner_;
  tk::Rect boardArea_{};
  const BoardState* board_ = nullptr;
  int64_t windowOpened_ = 0;
  uint64_t firstFull_ = 0;
  int64_t firstShown_ = 0;
  void lookForFirstShown();
  double windowResidentMb_ = 0, firstFullResidentMb_ = 0;
  void record(tk::Rect area);  // after a present of area
  std::vector<PresentRecord> presents_;
  std::atomic<int> boardPresents_[3] = {0, 0, 0};
};

}  // namespace bench
