/*
 * Sorts its own copy of the samples for each percentile, so Summarize sorts three times and the
 * caller's vector keeps its order.
 */
#include "check/stats.h"

#include <algorithm>
#include <cmath>

#include "stats/quantile.h"

namespace check {

double Percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  return stats::QuantileOfSorted(samples, p / 100.0).value_or(std::nan(""));
}

Summary Summarize(const std::vector<double>& samples) {
  return {Percentile(samples, 50), Percentile(samples, 90), Percentile(samples, 99)};
}

}  // namespace check
