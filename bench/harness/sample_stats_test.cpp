/*
 * Checks the median by a hand-worked case and the series functions through a real temporary file.
 */
#include "bench/harness/sample_stats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <numeric>

namespace bench {
namespace {

// The percentile itself is the machine check's, tested there.
TEST(Median, IsThePercentileFiftyAndNothingForNoSamples) {
  // Sorted 1 2 4 5, the middle falls halfway between 2 and 4.
  EXPECT_DOUBLE_EQ(Median({5, 1, 4, 2}), 3.0);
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
  // These fractions are exact in binary and fit six decimals, so the text round trip compares
  // equal.
  EXPECT_EQ(ReadSeries(file, "onset:1024x768"), (std::vector<double>{0.25, 1.5, 0.125}));
  EXPECT_EQ(ReadSeries(file, "late:1024x768"), (std::vector<double>{3}));
  EXPECT_TRUE(ReadSeries(file, "release:1024x768").empty());
  // rmdir takes only an empty directory, so the file goes first.
  std::remove(file.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace bench
