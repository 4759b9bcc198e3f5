// The lamp-onset path of the real program under Xvfb, driven by real key
// events: how late Timer1's lamp tick is handled, how long from its due time
// until OnsetStamp (the display's time of the frame that showed the lamps),
// how long from the lamp frame's request to that completion, how long after
// it the program had the report, and how long from an injected release to
// the release stamp.
//
//   onset_bench run SIZE TRIALS FILE   plays TRIALS trials on this display and
//                                      appends the samples (ms) under SIZE
//   onset_bench report FILE SIZE...    medians and 99th percentiles, a line a
//                                      size, then the pooled line
//
// The forms are made as the program's start-up makes them; run it from a
// copy in a directory of its own, since the profile file lands beside it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "bench/harness/raw_clock.h"
#include "bench/harness/sample_stats.h"
#include "bench/onset/onset_probe.h"
#include "bench/onset/trial_driver.h"
#include "board/board_form.h"
#include "check/priority.h"
#include "results/best_list_form.h"
#include "toolkit/application.h"
#include "toolkit/process.h"
#include "toolkit/sdl/clock_map.h"
#include "toolkit/sdl/sdl_backend.h"

namespace {

std::vector<double> ToMs(const std::vector<int64_t>& ns) {
  std::vector<double> ms;
  ms.reserve(ns.size());
  for (int64_t v : ns) ms.push_back(static_cast<double>(v) / 1e6);
  return ms;
}

const char* SchedulingName() {
  // The program asks for SCHED_RR with SCHED_RESET_ON_FORK, and gets both back.
  switch (check::PolicyOf(sched_getscheduler(0))) {
    case SCHED_RR: return "real-time (round robin)";
    case SCHED_FIFO: return "real-time (fifo)";
    default: return "normal";
  }
}

int Run(const std::string& size, int trials, const std::string& file) {
  // As the program's main block: real-time priority first.
  tk::raiseToRealtimePriority();
  tk::Result<std::unique_ptr<tk::SdlBackend>> started = tk::SdlBackend::start();
  if (!started) {
    std::fprintf(stderr, "onset_bench: %s\n", started.error().what());
    return 2;
  }
  tk::SdlBackend& backend = *started.value();
  if (tk::Result<void> same = bench::CheckSameClock(backend); !same) {
    std::fprintf(stderr, "onset_bench: %s\n", same.error().what());
    return 2;
  }
  tk::Application app(backend);
  app.ProcessMessages();
  tk::Result<tk::InstanceGuard> guard = tk::InstanceGuard::claim(kInstanceName);
  if (!guard || !guard->acquired()) {
    std::fprintf(stderr, "onset_bench: another copy holds the single-instance lock\n");
    return 2;
  }
  tk::Result<int64_t> checked = CheckMachine(backend);
  if (!checked) {
    std::fprintf(stderr, "onset_bench: the machine check refused: %s\n", checked.error().what());
    return 2;
  }
  const int64_t CounterFrequency = checked.value();
  app.Title = "Ampelwache";
  ProgramForms forms = CreateForms(app, CounterFrequency);
  bench::OnsetProbe probe(app, forms.Form1);

  bench::DriverResult played;
  std::thread driver([&] { played = bench::PlayTrials(probe.state(), trials); });
  tk::Result<void> shown = app.Run();
  driver.join();
  if (!shown) {
    std::fprintf(stderr, "onset_bench: %s\n", shown.error().what());
    return 2;
  }
  // The average the board ended with tells that the trials were real ones
  // (reactions of 150 .. 350 ms and the hold patterns' errors).
  std::printf(
      "%s: %d trials timed, %d skipped, average shown %u ms, priority %s, presented by %s, %zu of %zu onsets at a "
      "flip\n",
      size.c_str(), played.trials, played.skipped, probe.lastAverage(), SchedulingName(), backend.presentPath(),
      probe.flips(), probe.onset().size());
  if (!played.failure.empty()) {
    std::fprintf(stderr, "onset_bench: %s: %s\n", size.c_str(), played.failure.c_str());
    return 1;
  }
  // The stamp against the UST it came from: how far apart the monotonic
  // clock's offset to the counter comes out from one tightest pair to the
  // next, read back to back (the mapping's own uncertainty).
  std::vector<int64_t> offsets;
  for (int i = 0; i < 1000; ++i) offsets.push_back(tk::MeasureMonotonicMinusCounter());
  std::sort(offsets.begin(), offsets.end());
  std::vector<int64_t> mapping;
  for (int64_t o : offsets) mapping.push_back(std::llabs(o - offsets[offsets.size() / 2]));
  bool ok = bench::AppendSeries(file, "mapping:" + size, ToMs(mapping)) &&
            bench::AppendSeries(file, "onset:" + size, ToMs(probe.onset())) &&
            bench::AppendSeries(file, "release:" + size, ToMs(played.release)) &&
            bench::AppendSeries(file, "late:" + size, ToMs(probe.timerLate())) &&
            bench::AppendSeries(file, "completion:" + size, ToMs(probe.completion())) &&
            bench::AppendSeries(file, "notice:" + size, ToMs(probe.notice()));
  if (!ok) {
    std::fprintf(stderr, "onset_bench: cannot write %s\n", file.c_str());
    return 2;
  }
  return 0;
}

std::string Figures(const std::vector<double>& onset, const std::vector<double>& release,
                    const std::vector<double>& late, const std::vector<double>& completion,
                    const std::vector<double>& notice) {
  auto pair = [](const char* name, const std::vector<double>& v) {
    return std::string(name) + " ms: median " + bench::Ms(bench::Median(v)) + " p99 " +
           bench::Ms(bench::Percentile(v, 99));
  };
  return pair("onset", onset) + "; " + pair("release", release) + "; " + pair("timer late", late) + "; " +
         pair("request to completion", completion) + "; " + pair("stamp to report in hand", notice);
}

int Report(const std::string& file, const std::vector<std::string>& sizes) {
  std::vector<double> onset, release, late, completion, notice;
  for (const std::string& size : sizes) {
    auto o = bench::ReadSeries(file, "onset:" + size);
    auto r = bench::ReadSeries(file, "release:" + size);
    auto l = bench::ReadSeries(file, "late:" + size);
    auto c = bench::ReadSeries(file, "completion:" + size);
    auto n = bench::ReadSeries(file, "notice:" + size);
    if (o.empty() || r.empty() || l.empty()) {
      std::fprintf(stderr, "onset_bench: no samples for %s in %s\n", size.c_str(), file.c_str());
      return 1;
    }
    std::printf("%s (%zu onsets, %zu releases): %s\n", size.c_str(), o.size(), r.size(),
                Figures(o, r, l, c, n).c_str());
    auto m = bench::ReadSeries(file, "mapping:" + size);
    if (!m.empty())
      std::printf("%s: UST to counter, offset from its median over %zu mappings: median %.0f ns, p99 %.0f ns\n",
                  size.c_str(), m.size(), bench::Median(m) * 1e6, bench::Percentile(m, 99) * 1e6);
    onset.insert(onset.end(), o.begin(), o.end());
    release.insert(release.end(), r.begin(), r.end());
    late.insert(late.end(), l.begin(), l.end());
    completion.insert(completion.end(), c.begin(), c.end());
    notice.insert(notice.end(), n.begin(), n.end());
  }
  std::printf("%s\n", Figures(onset, release, late, completion, notice).c_str());
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: onset_bench run SIZE TRIALS FILE\n"
               "       onset_bench report FILE SIZE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "run") {
    int trials = std::atoi(args[2].c_str());
    if (trials <= 0) return Usage();
    return Run(args[1], trials, args[3]);
  }
  if (args.size() >= 3 && args[0] == "report")
    return Report(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  return Usage();
}
