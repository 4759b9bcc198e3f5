#include "bench/onset/trial_driver.h"

#include <pthread.h>
#include <sched.h>

#include <random>

#include "bench/harness/key_injector.h"
#include "bench/harness/raw_clock.h"

namespace bench {

namespace {

constexpr int64_t kMs = 1000000;
// Every wait is bounded: the longest random wait is 3500 ms.
constexpr int64_t kHandledTimeoutMs = 2000;
constexpr int64_t kOnsetTimeoutMs = 5000;
constexpr int64_t kEntryOpenTimeoutMs = 10000;
constexpr int64_t kBoardTimeoutMs = 20000;

// The injector plays a person at another program: it runs at the normal
// priority even when the program took real-time priority for its thread.
void RunAtNormalPriority() {
  sched_param p{};
  p.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &p);
}

class Player {
 public:
  Player(ProgramState& state, KeyInjector& keys) : state_(state), keys_(keys) {}

  // Sends a Ctrl key event and waits until the hook has seen it, so the key
  // state the program reads is the state this event left.
  bool pedal(unsigned keycode, bool down, int64_t* stamp = nullptr) {
    uint64_t seen = state_.ctrlHandled.load();
    int64_t s = keys_.send(keycode, down);
    if (stamp) *stamp = s;
    return WaitUntil([&] { return state_.ctrlHandled.load() > seen; }, kHandledTimeoutMs);
  }

  void releaseBoth() {
    keys_.send(kLeftCtrlKeycode, false);
    keys_.send(kRightCtrlKeycode, false);
  }

 private:
  ProgramState& state_;
  KeyInjector& keys_;
};

}  // namespace

DriverResult PlayTrials(ProgramState& state, int trials) {
  RunAtNormalPriority();
  DriverResult result;
  tk::Result<std::unique_ptr<KeyInjector>> opened = KeyInjector::open();
  if (!opened) {
    result.failure = opened.error().what();
    return result;
  }
  KeyInjector& keys = *opened.value();
  Player player(state, keys);
  auto stop = [&](const char* why) {
    result.failure = why;
    player.releaseBoth();
    PressEscape(keys);
    return result;
  };

  if (!WaitUntil([&] { return state.entryOpen.load(); }, kEntryOpenTimeoutMs))
    return stop("the entry did not open");
  if (!TypeEntry(keys)) return stop("no keycodes for the entry keys");
  if (!WaitUntil([&] { return state.boardReady.load(); }, kBoardTimeoutMs))
    return stop("the board did not become ready after the entry");

  std::mt19937 rng(12345);
  // A reaction of a person: well inside the 999 ms window.
  std::uniform_int_distribution<int> reaction(150, 350);
  for (int i = 0; i < trials; ++i) {
    if (!WaitUntil([&] { return !state.trialArmed.load(); }, kHandledTimeoutMs))
      return stop("the board stayed locked between trials");
    uint64_t armed = state.armed.load();
    uint64_t onsets = state.onsets.load();
    if (!player.pedal(kLeftCtrlKeycode, true) || !player.pedal(kRightCtrlKeycode, true))
      return stop("a pedal press was not handled");
    if (state.armed.load() == armed ||
        !WaitUntil([&] { return state.onsets.load() > onsets; }, kOnsetTimeoutMs)) {
      ++result.skipped;
      if (!player.pedal(kLeftCtrlKeycode, false) || !player.pedal(kRightCtrlKeycode, false))
        return stop("a pedal release was not handled");
      continue;
    }
    ++result.trials;
    SleepNs(reaction(rng) * kMs);
    // The pedal the lamps ask for; under a hold pattern either (an error,
    // timed all the same).
    bool right = state.lampPattern.load() == 2;
    unsigned first = right ? kRightCtrlKeycode : kLeftCtrlKeycode;
    unsigned second = right ? kLeftCtrlKeycode : kRightCtrlKeycode;
    std::atomic<int64_t>& stamp = right ? state.rightReleaseStamp : state.leftReleaseStamp;
    int64_t before = stamp.load();
    int64_t injected = 0;
    if (!player.pedal(first, false, &injected)) return stop("a pedal release was not handled");
    int64_t taken = stamp.load();
    if (taken != before) result.release.push_back(taken - injected);
    if (!player.pedal(second, false)) return stop("a pedal release was not handled");
  }
  PressEscape(keys);
  return result;
}

}  // namespace bench
