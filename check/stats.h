// Percentiles of timing samples, and the three a row of the check prints.
#pragma once

#include <vector>

namespace check {

// The p-th percentile (0 .. 100) by linear interpolation between the closest
// ranks of the sorted samples (p 50 is the usual median). NaN when empty.
double Percentile(std::vector<double> samples, double p);

struct Summary {
  double median = 0, p90 = 0, p99 = 0;  // NaN each when there are no samples
};
Summary Summarize(const std::vector<double>& samples);

}  // namespace check
