#include "check/report.h"

#include <gtest/gtest.h>

namespace check {
namespace {

// Columns of a UTF-8 line, and where its figures start.
size_t Columns(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

TEST(Row, LabelThenThreeFiguresInLinedUpColumns) {
  struct Case {
    PathResult path;
    const char* figures;  // the row after its label, blanks squeezed
  };
  const Case cases[] = {
      {{"Taste -> Stempel", 5, {0.5, 0.1, 0.3, 0.2, 0.4}, 2, 3}, "0.300 0.460 0.496"},
      {{"Zähler-Auflösung", 3, {0.000031, 0.000030, 0.000032}, 0.001, 6}, "0.000031 0.000032 0.000032"},
      {{"Bild -> Pixel", 3, {}, 2, 3}, "- - -"},
  };
  const size_t width = Columns(HeaderRow());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.label);
    std::string row = Row(c.path);
    ASSERT_EQ(row.rfind(c.path.label, 0), 0u) << row;
    std::string rest = row.substr(c.path.label.size()), squeezed;
    for (char ch : rest)
      if (ch != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += ch;
    EXPECT_EQ(squeezed, c.figures);
    // Umlauts take one column: every row as wide as the header.
    EXPECT_EQ(Columns(row), width) << row;
  }
}

}  // namespace
}  // namespace check
