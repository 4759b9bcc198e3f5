/*
 * Stores timing samples as text lines that later calls read back by name, and formats single
 * figures for print.
 */
#include "bench/harness/sample_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bench {

bool AppendSeries(const std::string& file, const std::string& name, const std::vector<double>& values) {
  std::ofstream out(file, std::ios::app);
  if (!out) return false;
  out << name;
  char buf[64];
  for (double v : values) {
    // Six decimals keep the nanoseconds of a millisecond value: 1234567 ns is written as 1.234567.
    std::snprintf(buf, sizeof buf, " %.6f", v);
    out << buf;
  }
  out << '\n';
  return static_cast<bool>(out);
}

std::vector<double> ReadSeries(const std::string& file, const std::string& name) {
  std::vector<double> values;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    // The whole first word must match, so a longer name sharing the prefix is skipped, as are
    // blank lines.
    if (!(words >> first) || first != name) continue;
    double v = 0;
    while (words >> v) values.push_back(v);
  }
  return values;
}

std::string Ms(double ms) {
  if (std::isnan(ms)) return "n/a";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", ms);
  return buf;
}

}  // namespace bench
