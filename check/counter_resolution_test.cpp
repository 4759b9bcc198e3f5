#include "check/counter_resolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace check {
namespace {

// A counter that gives the listed readings, then repeats its last one.
struct ScriptedCounter {
  std::vector<int64_t> readings;
  size_t next = 0;
  int64_t operator()() { return readings[next < readings.size() ? next++ : readings.size() - 1]; }
};

TEST(SmallestStep, SmallestNonZeroDifferenceOfSuccessiveReads) {
  struct Case {
    const char* what;
    std::vector<int64_t> readings;
    int changes;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {"every read a new value", {100, 130, 155, 190}, 3, 25},
      {"repeated values are not steps", {100, 100, 100, 107, 107, 120}, 2, 7},
      {"a coarse counter: the step, not the read cost", {0, 0, 0, 0, 15625, 15625, 15625, 31250}, 2, 15625},
      {"stops after the changes asked for", {0, 50, 100, 101}, 2, 50},
      {"a step back is no resolution", {1000, 990, 995, 1010}, 3, 5},
      {"never changes", {42}, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedCounter counter{c.readings};
    int asked = 0;
    // Out of time once every reading has been given out many times over.
    auto outOfTime = [&] { return ++asked > 4; };
    EXPECT_EQ(SmallestStep(counter, c.changes, outOfTime), c.expected);
  }
}

TEST(SmallestStep, AsksTheTimeOnlyNowAndThen) {
  // A fine counter: a thousand changes take a thousand reads; asking the
  // time at each would space them apart and measure the asking.
  int64_t t = 0;
  int asked = 0;
  auto step = SmallestStep([&] { return t += 3; }, 1000, [&] { return ++asked > 100; });
  EXPECT_EQ(step, 3);
  EXPECT_LE(asked, 1000 / 256 + 1);
}

}  // namespace
}  // namespace check
