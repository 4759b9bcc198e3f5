// Statistics of timing samples: the median and other percentiles, and
// samples kept in plain text files between the runs of one benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/stats.h"

namespace bench {

// The p-th percentile (0 .. 100) by linear interpolation between the closest
// ranks of the sorted samples: the machine check's own, so the benchmarks and
// the check count alike.
using check::Percentile;
inline double Median(std::vector<double> samples) { return Percentile(std::move(samples), 50); }

// One named series a line: "name v1 v2 ...". Appends to the file.
bool AppendSeries(const std::string& file, const std::string& name, const std::vector<double>& values);
// All values of the series of that name in the file, in order (several lines
// of the same name are joined).
std::vector<double> ReadSeries(const std::string& file, const std::string& name);

// A millisecond figure as printed: two decimals, "n/a" for NaN.
std::string Ms(double ms);

}  // namespace bench
