#include "check/stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace check {
namespace {

TEST(Percentile, InterpolatesBetweenRanksOfTheSortedSamples) {
  std::vector<double> twenty(20);
  std::iota(twenty.begin(), twenty.end(), 1.0);
  struct Case {
    std::vector<double> samples;
    double p, expected;
  };
  const Case cases[] = {
      {{5, 1, 4, 2, 3}, 50, 3},  // unsorted input
      {{4, 1, 3, 2}, 50, 2.5},   // an even count: between the middle two
      {{5, 1, 4, 2, 3}, 0, 1},
      {{5, 1, 4, 2, 3}, 100, 5},
      {{5, 1, 4, 2, 3}, 90, 4.6},
      {twenty, 90, 18.1},   // twenty trials: rank 17.1 of 0 .. 19
      {twenty, 99, 19.81},  // p99 of twenty lies just under the largest
      {{0.3, 0.3, 9.0}, 50, 0.3},
      {{7}, 99, 7},
      {{1, 2}, 150, 2},  // out of range: clamped
      {{1, 2}, -5, 1},
      {{90, 210, 250, 330}, 25, 180},  // the report's first quartile: position 0.75
      {{90, 210, 250, 330}, 75, 270},  // and its third: position 2.25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p " << c.p << " of " << c.samples.size());
    EXPECT_NEAR(Percentile(c.samples, c.p), c.expected, 1e-9);
  }
  EXPECT_TRUE(std::isnan(Percentile({}, 50)));
}

TEST(Summarize, MedianP90AndP99OfOneSet) {
  std::vector<double> hundred(100);
  std::iota(hundred.begin(), hundred.end(), 1.0);
  Summary s = Summarize(hundred);
  EXPECT_NEAR(s.median, 50.5, 1e-9);
  EXPECT_NEAR(s.p90, 90.1, 1e-9);
  EXPECT_NEAR(s.p99, 99.01, 1e-9);
  Summary none = Summarize({});
  EXPECT_TRUE(std::isnan(none.median) && std::isnan(none.p90) && std::isnan(none.p99));
}

}  // namespace
}  // namespace check
