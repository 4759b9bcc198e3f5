// Plays trials on the running program from outside and watches the lamps
// appear: real Ctrl key events through XTest, the lamps' pixels read back
// from the X server (XGetImage of one row through the three yellow lamps,
// a read every few tenths of a millisecond), and the server's Present clock
// asked for its ticks through an xcb connection of its own.
//
//   onset_watch ONSETS ROW X1 X2 X3 OUT
//     ROW, X1..X3: a screen row through the three yellow lamps and a column
//     in each where the lit lamp differs from the dark one. One line a
//     trial goes to OUT:
//       trial N pattern P appear_us A tick_us T released_us R
//     A is the appearance on CLOCK_MONOTONIC (the clock of Present's UST),
//     T the Present clock's tick nearest to it, R the release of the pedal
//     the lamps asked for (0 for a hold pattern). The last line:
//       clock period_us P phase_us F
//
// Every wait is bounded; a lamp that never appears ends the run with exit 1.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <time.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kLeftCtrl = 37, kRightCtrl = 105;

int64_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The server's Present clock: ticks at phase + k * period.
struct TickPair {
  uint64_t msc;
  int64_t ust;
};

class PresentClock {
 public:
  bool open() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (!conn_ || xcb_connection_has_error(conn_)) return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_present_id);
    if (!ext || !ext->present) return false;
    free(xcb_present_query_version_reply(conn_, xcb_present_query_version(conn_, 1, 2), nullptr));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    uint32_t id = xcb_generate_id(conn_);
    special_ = xcb_register_for_special_xge(conn_, &xcb_present_id, id, nullptr);
    xcb_present_select_input(conn_, id, root_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_flush(conn_);
    return true;
  }
  ~PresentClock() {
    if (conn_) xcb_disconnect(conn_);
  }

  // count ticks in a row, each asked for as the one before arrived.
  std::vector<TickPair> ticks(int count) {
    std::vector<TickPair> out;
    uint64_t target = 0;
    for (int i = 0; i < count; ++i) {
      xcb_present_notify_msc(conn_, root_, ++serial_, target, 0, 0);
      xcb_flush(conn_);
      xcb_generic_event_t* e = xcb_wait_for_special_event(conn_, special_);
      if (!e) break;
      auto* c = reinterpret_cast<xcb_present_complete_notify_event_t*>(e);
      // The first answer (target 0) is now, not a tick: it only gives the count.
      if (i > 0) out.push_back({c->msc, static_cast<int64_t>(c->ust)});
      target = c->msc + 1;
      free(e);
    }
    return out;
  }

 private:
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_special_event_t* special_ = nullptr;
  uint32_t serial_ = 0;
};

// The tick grid from two runs of ticks far apart: the server's timer fires a
// tick late by up to a millisecond, never early, so each run's earliest
// residual is closest to the grid.
void FitGrid(const std::vector<TickPair>& a, const std::vector<TickPair>& b, double& period, double& phase) {
  period = static_cast<double>(b.back().ust - a.front().ust) / static_cast<double>(b.back().msc - a.front().msc);
  for (int round = 0; round < 3; ++round) {
    auto least = [&](const std::vector<TickPair>& run) {
      double m = 1e300;
      for (const TickPair& t : run) m = std::min(m, static_cast<double>(t.ust) - period * static_cast<double>(t.msc));
      return m;
    };
    double pa = least(a), pb = least(b);
    period += (pb - pa) / static_cast<double>(b.front().msc - a.front().msc);
    phase = least(a);
  }
}

class LampScreen {
 public:
  bool open(int row, const int xs[3]) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) return false;
    row_ = row;
    left_ = std::min({xs[0], xs[1], xs[2]});
    width_ = std::max({xs[0], xs[1], xs[2]}) - left_ + 1;
    for (int i = 0; i < 3; ++i) xs_[i] = xs[i] - left_;
    return true;
  }
  ~LampScreen() {
    if (display_) XCloseDisplay(display_);
  }

  // The three lamps' pixels now, and the read's middle on the clock.
  bool read(unsigned long px[3], int64_t& at) {
    int64_t before = NowUs();
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left_, row_, static_cast<unsigned>(width_), 1,
                              AllPlanes, ZPixmap);
    int64_t after = NowUs();
    if (!image) return false;
    for (int i = 0; i < 3; ++i) px[i] = XGetPixel(image, xs_[i], 0);
    XDestroyImage(image);
    at = before + (after - before) / 2;
    return true;
  }

  void key(unsigned code, bool down) {
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XFlush(display_);
  }

 private:
  Display* display_ = nullptr;
  int row_ = 0, left_ = 0, width_ = 1;
  int xs_[3] = {};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: onset_watch ONSETS ROW X1 X2 X3 OUT\n");
    return 2;
  }
  int onsets = std::atoi(argv[1]);
  int row = std::atoi(argv[2]);
  int xs[3] = {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
  FILE* out = std::fopen(argv[6], "w");
  LampScreen screen;
  PresentClock clock;
  if (!out || onsets <= 0 || !screen.open(row, xs) || !clock.open()) {
    std::fprintf(stderr, "onset_watch: no output file, display, XTest or Present\n");
    return 2;
  }
  std::vector<TickPair> first = clock.ticks(31);
  std::mt19937 gen(4242);
  std::uniform_int_distribution<int> reaction(150, 350);
  struct Seen {
    int pattern;
    int64_t appear, released;
  };
  std::vector<Seen> seen;
  for (int trial = 1; trial <= onsets; ++trial) {
    screen.key(kLeftCtrl, true);
    screen.key(kRightCtrl, true);
    // The lamps are dark until the wait (100 .. 3500 ms) is over.
    SleepMs(20);
    unsigned long dark[3], now[3];
    int64_t at = 0, previous = 0;
    if (!screen.read(dark, previous)) return 1;
    int64_t giveUp = NowUs() + 5000000;
    bool changed = false;
    while (!changed) {
      if (!screen.read(now, at) || at > giveUp) {
        std::fprintf(stderr, "onset_watch: trial %d: no lamp appeared\n", trial);
        return 1;
      }
      for (int i = 0; i < 3; ++i) changed = changed || now[i] != dark[i];
      if (!changed) previous = at;
    }
    // It appeared between the read before and this one.
    int64_t appear = previous + (at - previous) / 2;
    bool lit[3];
    for (int i = 0; i < 3; ++i) lit[i] = now[i] != dark[i];
    int pattern = lit[0] && !lit[1] && !lit[2] ? 1 : !lit[0] && !lit[1] && lit[2] ? 2 : 3;
    int64_t released = 0;
    if (pattern <= 2) {
      int64_t due = appear + reaction(gen) * 1000;
      while (NowUs() < due) std::this_thread::sleep_for(std::chrono::microseconds(200));
      released = NowUs();
      screen.key(pattern == 1 ? kLeftCtrl : kRightCtrl, false);
      SleepMs(100);
      screen.key(pattern == 1 ? kRightCtrl : kLeftCtrl, false);
    } else {
      // Held through the window: passed.
      SleepMs(1300);
      screen.key(kLeftCtrl, false);
      screen.key(kRightCtrl, false);
    }
    seen.push_back({pattern, appear, released});
    SleepMs(400);
  }
  std::vector<TickPair> last = clock.ticks(31);
  if (first.size() < 2 || last.size() < 2) {
    std::fprintf(stderr, "onset_watch: the Present clock gave no ticks\n");
    return 1;
  }
  double period = 0, phase = 0;
  FitGrid(first, last, period, phase);
  for (size_t i = 0; i < seen.size(); ++i) {
    double k = std::round((static_cast<double>(seen[i].appear) - phase) / period);
    auto tick = static_cast<int64_t>(std::llround(phase + k * period));
    std::fprintf(out, "trial %zu pattern %d appear_us %lld tick_us %lld released_us %lld\n", i + 1, seen[i].pattern,
                 static_cast<long long>(seen[i].appear), static_cast<long long>(tick),
                 static_cast<long long>(seen[i].released));
  }
  std::fprintf(out, "clock period_us %.3f phase_us %.1f\n", period, phase);
  std::fclose(out);
  return 0;
}
