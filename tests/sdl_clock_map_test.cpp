// Mapping the display's UST onto the counter: the tightest pair of clock
// reads gives the offset, and SDL's counter is the raw clock in nanoseconds.
#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>

#include <vector>

#include "tests/case_name.h"
#include "toolkit/sdl/clock_map.h"

namespace {

using tk::ClockPair;

struct MapCase {
  const char* name;
  std::vector<ClockPair> pairs;
  int64_t monotonicMinusCounter;
};

class ClockMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(ClockMap, TakesTheTightestPairAtItsMiddle) {
  EXPECT_EQ(tk::MonotonicMinusCounter(GetParam().pairs), GetParam().monotonicMinusCounter);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ClockMap,
    ::testing::Values(MapCase{"NoPairs", {}, 0}, MapCase{"OnePairAhead", {{1000, 5500, 2000}}, 4000},
                      MapCase{"OnePairBehind", {{10'000'000, 9'000'100, 10'000'200}}, -1'000'000},
                      // The middle pair was read in 40 ns, the others in 3 us and 900 ns
                      // (a read interrupted): only it counts.
                      MapCase{"TightestOfThree", {{0, 9000, 3000}, {5000, 12020, 5040}, {9000, 20000, 9900}}, 7000},
                      MapCase{"FirstOfEquallyTight", {{0, 150, 100}, {1000, 1300, 1100}}, 100},
                      // Counter values near the end of their range must not overflow.
                      MapCase{"LargeValues", {{INT64_MAX - 3000, INT64_MAX - 10'000, INT64_MAX - 1000}}, -8000}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(ClockMap, UstInMicrosecondsLandsOnTheCounter) {
  // A UST of 2 s on a monotonic clock 1.5 ms ahead of the raw one.
  EXPECT_EQ(tk::UstToCounter(2'000'000, 1'500'000), 1'998'500'000);
  EXPECT_EQ(tk::UstToCounter(2'000'000, -250), 2'000'000'250);
}

int64_t ReadNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

TEST(ClockMap, SdlsCounterIsTheRawMonotonicClockInNanoseconds) {
  ASSERT_EQ(SDL_GetPerformanceFrequency(), 1000000000u);
  int64_t before = ReadNs(CLOCK_MONOTONIC_RAW);
  int64_t counter = static_cast<int64_t>(SDL_GetPerformanceCounter());
  int64_t after = ReadNs(CLOCK_MONOTONIC_RAW);
  EXPECT_LE(before, counter);
  EXPECT_LE(counter, after);
}

TEST(ClockMap, MeasuredOffsetMapsTheMonotonicClockOntoTheCounter) {
  int64_t offset = tk::MeasureMonotonicMinusCounter();
  int64_t before = static_cast<int64_t>(SDL_GetPerformanceCounter());
  int64_t mapped = ReadNs(CLOCK_MONOTONIC) - offset;
  int64_t after = static_cast<int64_t>(SDL_GetPerformanceCounter());
  // Within the reads' own spread, and a microsecond of drift since.
  EXPECT_GE(mapped, before - 1000);
  EXPECT_LE(mapped, after + 1000);
}

}  // namespace
