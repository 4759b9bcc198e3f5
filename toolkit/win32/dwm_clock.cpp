/*
 * Times GDI frames by asking DWM, on a worker thread, when the composition after each hand-over
 * was done. The constructor loads the DWM calls, tries them once and starts the worker only if
 * that first reading is usable; otherwise it records why not. After that, handedOver() stores the
 * newest frame and wakes work(), which waits for a composition and enters the result in the ledger
 * that shownAt(), reports() and pending() read. One mutex guards the ledger, the newest frame and
 * the stop flag.
 */
#include "toolkit/win32/dwm_clock.h"

#include <dwmapi.h>

#include <cstdio>

namespace tk {

namespace {

std::string Hex(HRESULT r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08lx", static_cast<unsigned long>(r));
  return buf;
}

}  // namespace

// Raw counter ticks, directly comparable with the qpc values DWM reports.
int64_t DwmClock::Now() {
  LARGE_INTEGER c{};
  ::QueryPerformanceCounter(&c);
  return c.QuadPart;
}

DwmClock::DwmClock() {
  dwm_ = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // The check's reason where the frames keep the stamp after GDI.
  const std::string noTimes = "das System meldet keine Zeiten der Komposition (";
  if (!dwm_) {
    probe_ = "dwmapi.dll nicht ladbar (Fehler " + std::to_string(GetLastError()) + ")";
    untied_ = noTimes + probe_ + ")";
    return;
  }
  flush_ = reinterpret_cast<Flush>(reinterpret_cast<void*>(GetProcAddress(dwm_, "DwmFlush")));
  timing_ = reinterpret_cast<TimingInfo>(reinterpret_cast<void*>(GetProcAddress(dwm_, "DwmGetCompositionTimingInfo")));
  auto enabled =
      reinterpret_cast<CompositionEnabled>(reinterpret_cast<void*>(GetProcAddress(dwm_, "DwmIsCompositionEnabled")));
  if (!flush_ || !timing_ || !enabled) {
    probe_ = "dwmapi.dll ohne DwmFlush, DwmGetCompositionTimingInfo oder DwmIsCompositionEnabled";
    untied_ = noTimes + probe_ + ")";
    return;
  }
  BOOL composing = FALSE;
  HRESULT e = enabled(&composing);
  // Taken around the flush: the difference goes into the probe text, and before also anchors the
  // plausibility check below.
  int64_t before = Now();
  HRESULT f = flush_();
  int64_t after = Now();
  DWM_TIMING_INFO info{};
  info.cbSize = sizeof info;
  // The whole desktop's timing: a window handle is refused from 8.1 on.
  HRESULT t = timing_(nullptr, &info);
  probe_ = "DwmIsCompositionEnabled " + Hex(e) + " (" + (composing ? "an" : "aus") + "), DwmFlush " + Hex(f) +
           " nach " + std::to_string(after - before) + " Zählerschritten, DwmGetCompositionTimingInfo " + Hex(t) +
           ": qpcRefreshPeriod " + std::to_string(info.qpcRefreshPeriod) + ", qpcVBlank " +
           std::to_string(info.qpcVBlank) + ", qpcCompose " + std::to_string(info.qpcCompose) + ", cFrame " +
           std::to_string(info.cFrame) + ", rateRefresh " + std::to_string(info.rateRefresh.uiNumerator) + "/" +
           std::to_string(info.rateRefresh.uiDenominator);
  // The trial has no frame, so a time two periods before the flush stands in for the hand-over:
  // with before = 1000000 and a period of 166667 ticks it is 666666.
  CompositionReport r{static_cast<int64_t>(info.qpcVBlank), static_cast<int64_t>(info.qpcRefreshPeriod),
                      static_cast<int64_t>(info.qpcCompose)};
  // Usable only where the reading is one of a composition that just happened.
  on_ = SUCCEEDED(e) && composing && SUCCEEDED(f) && SUCCEEDED(t) &&
        DisplayedAfterComposition(r, before - 2 * r.period, Now()).has_value();
  // Kept even when the clock stays off, since the period can be valid without a usable composition
  // time.
  if (SUCCEEDED(t) && info.qpcRefreshPeriod > 0) refreshPeriod_ = static_cast<int64_t>(info.qpcRefreshPeriod);
  if (on_) {
    // Started last, because the worker uses flush_ and timing_ without the lock.
    worker_ = std::thread([this] { work(); });
    return;
  }
  std::string why;
  auto add = [&why](const std::string& part) { why += (why.empty() ? "" : ", ") + part; };
  if (FAILED(e)) {
    add("DwmIsCompositionEnabled " + Hex(e));
  } else if (!composing) {
    add("Desktopkomposition aus");
  }
  if (FAILED(f)) add("DwmFlush " + Hex(f));
  if (FAILED(t)) {
    add("DwmGetCompositionTimingInfo " + Hex(t));
  } else if (info.qpcCompose == 0) {
    add("qpcCompose 0");
  } else if (why.empty()) {
    add("keine Zeit einer eben gemachten Komposition");
  }
  untied_ = noTimes + why + ")";
}

// The flag is set under the lock so the worker cannot miss it between its test and its wait. The
// join must precede FreeLibrary, as the worker may still be inside DwmFlush.
DwmClock::~DwmClock() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (dwm_) FreeLibrary(dwm_);
}

void DwmClock::handedOver(uint64_t frame, int64_t at) {
  {
    // Frame numbers that were skipped are requested in the ledger too, until it reaches this one.
    std::lock_guard<std::mutex> hold(lock_);
    while (ledger_.lastRequested() < frame) ledger_.request();
    wanted_ = frame;
    wantedAt_ = at;
  }
  wake_.notify_all();
}

std::optional<FrameShown> DwmClock::shownAt(uint64_t frame) {
  std::lock_guard<std::mutex> hold(lock_);
  return ledger_.shownAt(frame);
}

// Returns a copy, as the worker may change the ledger once the lock is released.
std::vector<FrameCompletion> DwmClock::reports() {
  std::lock_guard<std::mutex> hold(lock_);
  return {ledger_.completions().begin(), ledger_.completions().end()};
}

bool DwmClock::pending() {
  std::lock_guard<std::mutex> hold(lock_);
  return ledger_.pending();
}

void DwmClock::work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stop_ || ledger_.pending(); });
    if (stop_) return;
    // Only the newest frame is taken: if 5, 6 and 7 arrive during one flush, the next round times
    // 7 alone.
    uint64_t frame = wanted_;
    int64_t handedOver = wantedAt_;
    // Released during the DWM calls, so the main thread never waits for a composition.
    hold.unlock();
    HRESULT f = flush_();
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    HRESULT t = timing_(nullptr, &info);
    int64_t now = Now();
    std::optional<int64_t> shown;
    if (SUCCEEDED(f) && SUCCEEDED(t))
      shown =
          DisplayedAfterComposition({static_cast<int64_t>(info.qpcVBlank), static_cast<int64_t>(info.qpcRefreshPeriod),
                                     static_cast<int64_t>(info.qpcCompose)},
                                    handedOver, now);
    hold.lock();
    // A report DWM gives for another composition leaves the frame's stamp
    // as it was taken, after GDI flushed it.
    ledger_.shown(frame,
                  shown ? FrameShown{*shown, FrameTiming::Composed} : FrameShown{handedOver, FrameTiming::Unsynced},
                  static_cast<uint64_t>(info.cRefresh));
  }
}

}  // namespace tk
