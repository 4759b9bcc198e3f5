// The one quantile routine of the tools: the machine check's percentiles, the
// benchmarks' medians and the report's median and quartiles all count alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace stats {

// The q-quantile (q from 0 to 1, clamped) of sorted values, by linear
// interpolation between the closest ranks: it lies at position q * (n - 1),
// so the median of an even count is the mean of the middle two. Nothing when
// there are no values.
inline std::optional<double> QuantileOfSorted(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return std::nullopt;
  const double pos = std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  const auto lower = static_cast<size_t>(std::floor(pos));
  const size_t upper = std::min(lower + 1, sorted.size() - 1);
  const double frac = pos - static_cast<double>(lower);
  return sorted[lower] + (sorted[upper] - sorted[lower]) * frac;
}

}  // namespace stats
