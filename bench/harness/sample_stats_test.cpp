#include "bench/harness/sample_stats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <numeric>

namespace bench {
namespace {

TEST(Percentile, InterpolatesBetweenRanksOfTheSortedSamples) {
  std::vector<double> hundred(100);
  std::iota(hundred.begin(), hundred.end(), 1.0);
  struct Case {
    std::vector<double> samples;
    double p, expected;
  };
  const Case cases[] = {
      {{5, 1, 4, 2, 3}, 50, 3},  // unsorted input
      {{4, 1, 3, 2}, 50, 2.5},   // an even count: between the middle two
      {{5, 1, 4, 2, 3}, 0, 1},
      {{5, 1, 4, 2, 3}, 100, 5},
      {hundred, 99, 99.01},
      {{7}, 99, 7},
      {{1, 2}, 150, 2},  // out of range: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p " << c.p << " of " << c.samples.size());
    EXPECT_NEAR(Percentile(c.samples, c.p), c.expected, 1e-9);
  }
  EXPECT_TRUE(std::isnan(Median({})));
}

TEST(Series, JoinsLinesOfOneNameAndKeepsOthersApart) {
  char dir[] = "/tmp/aw-series-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/samples.txt";
  ASSERT_TRUE(AppendSeries(file, "onset:1024x768", {0.25, 1.5}));
  ASSERT_TRUE(AppendSeries(file, "onset:1024x7680", {9}));
  ASSERT_TRUE(AppendSeries(file, "late:1024x768", {3}));
  ASSERT_TRUE(AppendSeries(file, "onset:1024x768", {0.125}));
  EXPECT_EQ(ReadSeries(file, "onset:1024x768"), (std::vector<double>{0.25, 1.5, 0.125}));
  EXPECT_EQ(ReadSeries(file, "late:1024x768"), (std::vector<double>{3}));
  EXPECT_TRUE(ReadSeries(file, "release:1024x768").empty());
  std::remove(file.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace bench
