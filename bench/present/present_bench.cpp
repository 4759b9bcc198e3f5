// The present of the 701 x 385 board on the SDL backend, at whatever depth
// the screen has: from the call to its return (the pixels have gone to the X
// server), frames alternating so every present changes every pixel of the
// area. Through X Present a frame waits for a free pixmap, that is for the
// display's refresh; that wait is the display's pace, not the present's cost,
// so each present starts once the display has reported the one before.
//
//   present_bench N FILE NAME   N presents, their times appended to FILE as
//                               the series NAME; prints the path and median
//   present_bench ratio FILE A B  medians of the series A and B in FILE and
//                               A / B
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/harness/board_presents.h"
#include "bench/harness/sample_stats.h"
#include "toolkit/sdl/sdl_backend.h"

namespace {

int Present(int n, const std::string& file, const std::string& name) {
  tk::Result<std::unique_ptr<tk::SdlBackend>> started = tk::SdlBackend::start();
  if (!started) {
    std::fprintf(stderr, "no window: %s\n", started.error().what());
    return 1;
  }
  tk::SdlBackend& backend = *started.value();
  if (tk::Result<void> opened = backend.openWindow("Ampelwache"); !opened) {
    std::fprintf(stderr, "no window: %s\n", opened.error().what());
    return 1;
  }
  // The first few warm the caches and the server's buffers.
  std::vector<double> ms = bench::TimeBoardPresents(backend, n, 10);
  tk::ScreenInfo s = backend.screen();
  if (!bench::AppendSeries(file, name, ms)) return 1;
  std::printf("%s (%d bits, %s): present 701x385 ms: median %s\n", name.c_str(), s.bitsPerPixel,
              backend.presentPath(), bench::Ms(bench::Median(ms)).c_str());
  return 0;
}

int Ratio(const std::string& file, const std::string& a, const std::string& b) {
  std::vector<double> va = bench::ReadSeries(file, a), vb = bench::ReadSeries(file, b);
  if (va.empty() || vb.empty()) return 1;
  double ma = bench::Median(va), mb = bench::Median(vb);
  std::printf("present 701x385 ms: %s median %s (%zu), %s median %s (%zu); ratio %s/%s: %.2f\n", a.c_str(),
              bench::Ms(ma).c_str(), va.size(), b.c_str(), bench::Ms(mb).c_str(), vb.size(), a.c_str(), b.c_str(),
              ma / mb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string first = argc > 1 ? argv[1] : "";
  if (first == "ratio" && argc == 5) return Ratio(argv[2], argv[3], argv[4]);
  if (argc == 4) return Present(std::atoi(argv[1]), argv[2], argv[3]);
  std::fprintf(stderr, "usage: present_bench N FILE NAME | present_bench ratio FILE A B\n");
  return 2;
}
