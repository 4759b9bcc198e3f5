// The floor of the start-up figures: the least an SDL program does to show
// one whole frame on this screen. It sets the hints the program's backend
// sets, opens the same window (borderless at (0, 0) with the desktop's size,
// kept on top, shown after it is made), fills the window surface with one
// colour and presents it. From main() to that present's return, and the
// peak memory of the run, appended under "floor:" and "floorpeak:" SIZE.
//
//   startup_floor SIZE FILE
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "bench/harness/raw_clock.h"
#include "bench/harness/sample_stats.h"

int main(int argc, char** argv) {
  int64_t entered = bench::MonotonicRawNs();
  if (argc != 3) {
    std::fprintf(stderr, "usage: startup_floor SIZE FILE\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "startup_floor: %s\n", SDL_GetError());
    return 2;
  }
  SDL_DisplayMode mode{};
  SDL_GetDesktopDisplayMode(0, &mode);
  SDL_Window* window = SDL_CreateWindow("Ampelwache", 0, 0, mode.w, mode.h,
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
  if (!window) {
    std::fprintf(stderr, "startup_floor: %s\n", SDL_GetError());
    return 2;
  }
  SDL_ShowWindow(window);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) {
    std::fprintf(stderr, "startup_floor: %s\n", SDL_GetError());
    return 2;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x20, 0x40, 0x60));
  SDL_UpdateWindowSurface(window);
  int64_t shown = bench::MonotonicRawNs();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double ms = static_cast<double>(shown - entered) / 1e6, peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::printf("%s: floor start-up %.2f ms, peak %.1f MB\n", argv[1], ms, peakMb);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return bench::AppendSeries(argv[2], std::string("floor:") + argv[1], {ms}) &&
                 bench::AppendSeries(argv[2], std::string("floorpeak:") + argv[1], {peakMb})
             ? 0
             : 2;
}
