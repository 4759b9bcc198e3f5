// Start-up of the real program under Xvfb: from main() to the end of the
// first present of the whole screen; the length of each fade (title in,
// title out, board in); and the peak memory of the run.
//
//   startup_bench run SIZE FILE        one run on this display; appends its
//                                      figures (ms, MB) under SIZE
//   startup_bench report FILE SIZE...  medians a size, then the summary line
//
// The forms are made as the program's start-up makes them, on a backend
// that records every present. Run it from a copy in a directory of its own,
// since the profile file lands beside it.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "bench/harness/key_injector.h"
#include "bench/harness/raw_clock.h"
#include "bench/harness/sample_stats.h"
#include "bench/startup/recording_backend.h"
#include "board/board_form.h"
#include "graphics/lumo_fade.h"
#include "results/best_list_form.h"
#include "toolkit/application.h"
#include "toolkit/process.h"
#include "toolkit/sdl/sdl_backend.h"

namespace {

constexpr int64_t kTitleTimeoutMs = 10000;
constexpr int64_t kFadesTimeoutMs = 20000;
// The two limits above are in milliseconds, this one is in nanoseconds: 100 ms.
constexpr int64_t kSettleNs = 100 * 1000000;

// The player: waits for the title, types the entry, waits for both fades of
// the board, then ends the program.
tk::Result<void> Drive(const bench::RecordingBackend& rec, int steps) {
  tk::Result<std::unique_ptr<bench::KeyInjector>> opened = bench::KeyInjector::open();
  if (!opened) return opened.error();
  bench::KeyInjector& keys = *opened.value();
  tk::Result<void> driven;
  // Progress is read from the counts of board presents. Phase 0 holds one fade, phase 1 holds two
  // (title out, board in), so with 33 steps the waits end at 33 and then at 66.
  if (!bench::WaitUntil([&] { return rec.boardPresents(0) >= steps; }, kTitleTimeoutMs))
    driven = tk::Error("the title did not fade in");
  else if (!bench::TypeEntry(keys))
    driven = tk::Error("no keycodes for the entry keys");
  else if (!bench::WaitUntil([&] { return rec.boardPresents(1) >= 2 * steps; }, kFadesTimeoutMs))
    driven = tk::Error("the board did not fade in after the entry");
  // Reached after a failed wait as well: Escape ends the program, and Run() stays in app.Run()
  // until it does.
  bench::SleepNs(kSettleNs);
  bench::PressEscape(keys);
  return driven;
}

// Takes a tick as one nanosecond: 2500000 ticks give 2.5 ms. A negative count means the figure is
// missing and comes back as exactly -1, which the callers test for.
double TicksToMs(int64_t ticks) { return ticks < 0 ? -1 : static_cast<double>(ticks) / 1e6; }

// Returns 0 when the figures were appended, 1 when the program ran but the driver failed or the
// record is incomplete, and 2 when the run could not be made or the file not written.
int Run(int64_t mainEntered, const std::string& size, const std::string& file) {
  tk::raiseToRealtimePriority();
  tk::Result<std::unique_ptr<tk::SdlBackend>> started = tk::SdlBackend::start();
  if (!started) {
    std::fprintf(stderr, "startup_bench: %s\n", started.error().what());
    return 2;
  }
  tk::SdlBackend& sdl = *started.value();
  int64_t sdlReady = sdl.counter();
  double sdlMb = bench::ResidentMb();
  // mainEntered comes from the raw clock and every later stamp from the backend's counter. Their
  // differences mean something only if both read the same clock.
  if (tk::Result<void> same = bench::CheckSameClock(sdl); !same) {
    std::fprintf(stderr, "startup_bench: %s\n", same.error().what());
    return 2;
  }
  bench::RecordingBackend backend(sdl);
  tk::Application app(backend);
  app.ProcessMessages();
  tk::Result<tk::InstanceGuard> guard = tk::InstanceGuard::claim(kInstanceName);
  if (!guard || !guard->acquired()) {
    std::fprintf(stderr, "startup_bench: another copy holds the single-instance lock\n");
    return 2;
  }
  tk::Result<int64_t> checked = CheckMachine(backend);
  if (!checked) {
    std::fprintf(stderr, "startup_bench: the machine check refused: %s\n", checked.error().what());
    return 2;
  }
  const int64_t CounterFrequency = checked.value();
  app.Title = "Ampelwache";
  TForm1& Form1 = app.CreateForm<TForm1>(CounterFrequency);
  // Each stamp ends one part of the start-up and begins the next, so the parts printed below add
  // up to the whole. This one also closes the clock check, the instance lock and the machine
  // check, which are therefore counted under the board form. Memory is read after the stamp and
  // falls into the next part.
  int64_t boardMade = sdl.counter();
  double boardMb = bench::ResidentMb();
  CreateBestListForm(app, Form1);
  int64_t listMade = sdl.counter();
  double listMb = bench::ResidentMb();
  tk::ScreenInfo s = backend.screen();
  tk::Rect screen{0, 0, s.width, s.height};
  tk::Rect board = tk::Bounds(Form1.state.BoardLeft, Form1.state.BoardTop, 701, 385);
  // Area and board must be set before the loop starts: record() compares each present with this
  // area and files it under the board's phase, and the driver waits on those counts.
  backend.setBoardArea(board);
  backend.setBoard(Form1.state);
  // A blend rate of 32 makes 33 presents a fade. Without a fade object steps is 0: the driver's
  // waits hold at once, ReadFigures() leaves the fades at -1 and the run ends with 1.
  int steps = Form1.LumoFade1 ? Form1.LumoFade1->BlendRate() + 1 : 0;

  tk::Result<void> driven;
  // The driver thread writes driven by reference, so nothing here may read it before the join. The
  // message loop stays on this thread.
  std::thread driver([&] { driven = Drive(backend, steps); });
  tk::Result<void> shown = app.Run();
  // Joined before the result is looked at, since returning with a joinable std::thread would
  // terminate the process.
  driver.join();
  if (!shown) {
    std::fprintf(stderr, "startup_bench: %s\n", shown.error().what());
    return 2;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB

  bench::StartupFigures f = bench::ReadFigures(backend.presents(), screen, board, steps);
  double startup = f.firstFullFrame < 0 ? -1 : TicksToMs(f.firstFullFrame - mainEntered);
  // Printed ahead of the failure checks, so that a run cut short still shows how far its two step
  // counts got.
  std::printf("%s: start-up %s ms, fades %s/%s/%s ms, peak %.1f MB (%zu presents, %d/%d board steps)\n",
              size.c_str(), bench::Ms(startup).c_str(), bench::Ms(TicksToMs(f.titleIn)).c_str(),
              bench::Ms(TicksToMs(f.titleOut)).c_str(), bench::Ms(TicksToMs(f.boardIn)).c_str(), peakMb,
              backend.presents().size(), backend.boardPresents(0), backend.boardPresents(1));
  // Where the start-up goes: SDL's start, the board form, the best-list
  // form, the window, the first frame.
  if (f.firstFullFrame >= 0 && backend.windowOpened() > 0)
    std::printf("  start-up parts ms: SDL %s, board form %s, best-list form %s, window %s, first frame %s\n",
                bench::Ms(TicksToMs(sdlReady - mainEntered)).c_str(), bench::Ms(TicksToMs(boardMade - sdlReady)).c_str(),
                bench::Ms(TicksToMs(listMade - boardMade)).c_str(),
                bench::Ms(TicksToMs(backend.windowOpened() - listMade)).c_str(),
                bench::Ms(TicksToMs(f.firstFullFrame - backend.windowOpened())).c_str());
  // The display shows the first frame at its next vertical blank (X
  // Present): start-up to that, and the wait for it after the present.
  double shownMs = backend.firstFullShown() > 0 ? TicksToMs(backend.firstFullShown() - mainEntered) : -1;
  // Both figures must be known, or a -1 would enter the difference. Shown at 120 ms with a
  // start-up of 112 ms gives a wait of 8 ms.
  if (shownMs >= 0 && startup >= 0)
    std::printf("  first frame on the screen %s ms after main (%s ms after its present returned)\n",
                bench::Ms(shownMs).c_str(), bench::Ms(shownMs - startup).c_str());
  // These are running totals, not shares: what a step added is its figure less the one before.
  std::printf("  resident MB after: SDL %.1f, board form %.1f, best-list form %.1f, window %.1f, first frame %.1f\n",
              sdlMb, boardMb, listMb, backend.windowResidentMb(), backend.firstFullResidentMb());
  // Failed and incomplete runs return before anything is appended, so no -1 reaches the medians of
  // Report().
  if (!driven) {
    std::fprintf(stderr, "startup_bench: %s: %s\n", size.c_str(), driven.error().what());
    return 1;
  }
  if (startup < 0 || f.titleIn < 0 || f.titleOut < 0 || f.boardIn < 0) {
    std::fprintf(stderr, "startup_bench: %s: the record lacks a full frame or a fade\n", size.c_str());
    return 1;
  }
  // Each figure has a series of its own, named by prefix and size, as in "in:800x600"; Report()
  // builds the same names. A display that gave no report adds nothing to "shown:", and that is no
  // failure.
  bool ok = bench::AppendSeries(file, "startup:" + size, {startup}) &&
            bench::AppendSeries(file, "in:" + size, {TicksToMs(f.titleIn)}) &&
            bench::AppendSeries(file, "out:" + size, {TicksToMs(f.titleOut)}) &&
            bench::AppendSeries(file, "board:" + size, {TicksToMs(f.boardIn)}) &&
            bench::AppendSeries(file, "peak:" + size, {peakMb}) &&
            (shownMs < 0 || bench::AppendSeries(file, "shown:" + size, {shownMs}));
  if (!ok) {
    std::fprintf(stderr, "startup_bench: cannot write %s\n", file.c_str());
    return 2;
  }
  return 0;
}

int Report(const std::string& file, const std::vector<std::string>& sizes) {
  std::string startups = "startup ms:", fades = "fades ms (in/out/board)";
  double peak = -1;
  for (const std::string& size : sizes) {
    auto startup = bench::ReadSeries(file, "startup:" + size);
    auto in = bench::ReadSeries(file, "in:" + size);
    auto out = bench::ReadSeries(file, "out:" + size);
    auto board = bench::ReadSeries(file, "board:" + size);
    auto peaks = bench::ReadSeries(file, "peak:" + size);
    // Run() appends the peak after the start-up and the fades and stops at the first failed write,
    // so a size with a peak from it has fades too. One size without runs ends the whole report,
    // summary included.
    if (startup.empty() || peaks.empty()) {
      std::fprintf(stderr, "startup_bench: no runs for %s in %s\n", size.c_str(), file.c_str());
      return 1;
    }
    // The printed peak is the worst run, while the ratio to the floor below uses the median: peaks
    // of 40, 41 and 47 MB print 47 and divide 41.
    double sizePeak = *std::max_element(peaks.begin(), peaks.end());
    std::printf("%s (%zu runs): start-up median %s ms (min %s, max %s); fades %s/%s/%s ms; peak %.1f MB\n",
                size.c_str(), startup.size(), bench::Ms(bench::Median(startup)).c_str(),
                bench::Ms(bench::Percentile(startup, 0)).c_str(), bench::Ms(bench::Percentile(startup, 100)).c_str(),
                bench::Ms(bench::Median(in)).c_str(), bench::Ms(bench::Median(out)).c_str(),
                bench::Ms(bench::Median(board)).c_str(), sizePeak);
    auto shown = bench::ReadSeries(file, "shown:" + size);
    if (!shown.empty())
      std::printf("%s: first frame on the screen median %s ms after main (max %s)\n", size.c_str(),
                  bench::Ms(bench::Median(shown)).c_str(), bench::Ms(bench::Percentile(shown, 100)).c_str());
    // Written by startup_floor, which must have been given the same SIZE text and file. Without
    // both series the ratios are left out, so no median of an empty series is divided by.
    auto floor = bench::ReadSeries(file, "floor:" + size);
    auto floorPeaks = bench::ReadSeries(file, "floorpeak:" + size);
    if (!floor.empty() && !floorPeaks.empty())
      std::printf("%s: floor (a minimal SDL program, %zu runs) start-up median %s ms, peak %.1f MB; ratio start-up "
                  "%.2f, peak memory %.2f\n",
                  size.c_str(), floor.size(), bench::Ms(bench::Median(floor)).c_str(), bench::Median(floorPeaks),
                  bench::Median(startup) / bench::Median(floor), bench::Median(peaks) / bench::Median(floorPeaks));
    startups += " " + size + " " + bench::Ms(bench::Median(startup));
    fades += " " + size + " " + bench::Ms(bench::Median(in)) + "/" + bench::Ms(bench::Median(out)) + "/" +
             bench::Ms(bench::Median(board));
    // The summary carries one peak, the highest over all sizes, while start-up and fades are
    // listed size by size.
    peak = std::max(peak, sizePeak);
  }
  char peakText[32];
  std::snprintf(peakText, sizeof peakText, "%.1f", peak);
  std::printf("%s; %s; peak MB: %s\n", startups.c_str(), fades.c_str(), peakText);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: startup_bench run SIZE FILE\n"
               "       startup_bench report FILE SIZE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // First thing: the start of the start-up.
  int64_t entered = bench::MonotonicRawNs();
  std::vector<std::string> args(argv + 1, argv + argc);
  // The program name is already dropped, so "run" needs exactly three words. "report" needs at
  // least three, which means Report() gets one size or more.
  if (args.size() == 3 && args[0] == "run") return Run(entered, args[1], args[2]);
  if (args.size() >= 3 && args[0] == "report")
    return Report(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  return Usage();
}
