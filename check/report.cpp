/*
 * Builds each line from a label padded to 20 columns and three right-aligned figures of 11, so
 * lines with shorter labels are 53 columns wide.
 */
#include "check/report.h"

#include <cmath>
#include <cstdio>

#include "check/stats.h"

namespace check {

namespace {

constexpr size_t kLabelColumns = 20;
constexpr int kFigureColumns = 11;

// Columns a UTF-8 text takes: its bytes that start a character.
size_t Columns(const std::string& text) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character: "ä" is C3 A4 and counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string Padded(const std::string& label) {
  // "Zähler-Auflösung" has 18 bytes but 16 columns, so it gets 4 blanks. A label of 20 columns or
  // more still gets one.
  size_t used = Columns(label);
  return label + std::string(used < kLabelColumns ? kLabelColumns - used : 1, ' ');
}

std::string Figure(double v, int decimals) {
  char buf[64];
  // NaN means the path has no sample.
  if (std::isnan(v))
    std::snprintf(buf, sizeof buf, "%*s", kFigureColumns, "-");
  else
    std::snprintf(buf, sizeof buf, "%*.*f", kFigureColumns, decimals, v);
  return buf;
}

}  // namespace

std::string HeaderRow() {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%*s%*s%*s", kFigureColumns, "Median", kFigureColumns, "p90", kFigureColumns,
                "p99");
  return Padded("Pfad (ms)") + buf;
}

std::string Row(const PathResult& path) {
  Summary s = Summarize(path.ms);
  std::string figures = Figure(s.median, path.decimals) + Figure(s.p90, path.decimals) + Figure(s.p99, path.decimals);
  return Padded(path.label) + figures;
}

}  // namespace check
