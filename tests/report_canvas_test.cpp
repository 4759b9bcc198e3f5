// The report's canvases as a writer of picture files meets them: all bytes
// reach the sink in one well-formed picture, and a sink that refuses makes
// the picture fail rather than pass for written.
#include <gtest/gtest.h>

#include <string>

#include "report/canvas.h"
#include "report/record_reader.h"
#include "report/report_plots.h"
#include "report/statistics.h"
#include "tests/report_support.h"

namespace {

using report_test::Line;
using report_test::Record;

report::Summary TwoRuns() {
  const auto file = report::ParseRecord(Record({Line("Anna!", "2026-12-28 18:00:00.000", 1, "hit", "80000"),
                                                Line("Anna!", "2026-12-28 18:00:00.000", 2, "early"),
                                                Line("Anna!", "2026-12-29 18:00:00.000", 1, "hit", "310000")}),
                                        "p.csv");
  return report::Summarize(file.rows);
}

struct Drawn {
  bool finished = false;
  std::string error, bytes;
};

Drawn Draw(bool svg, bool sinkTakes) {
  Drawn d;
  const report::PlotLayout layout = report::ReportLayout();
  auto sink = [&](const unsigned char* data, size_t size) {
    if (sinkTakes) d.bytes.append(reinterpret_cast<const char*>(data), size);
    return sinkTakes;
  };
  auto canvas = svg ? report::MakeSvgCanvas(layout.width, layout.height, sink)
                    : report::MakePngCanvas(layout.width, layout.height, sink);
  report::DrawReport(*canvas, TwoRuns(), layout);
  const tk::Result<void> drawn = canvas->fault();
  EXPECT_TRUE(drawn) << drawn.error().what();
  const tk::Result<void> finished = canvas->finish();
  d.finished = finished.ok();
  if (!finished) d.error = finished.error().what();
  return d;
}

TEST(ReportCanvas, APngIsOneWholePicture) {
  const Drawn d = Draw(false, true);
  ASSERT_TRUE(d.finished) << d.error;
  ASSERT_GT(d.bytes.size(), 8u);
  EXPECT_EQ(d.bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The last chunk, IEND, and its CRC close the file.
  EXPECT_EQ(d.bytes.substr(d.bytes.size() - 8, 4), "IEND");
}

TEST(ReportCanvas, AnSvgIsOneWholeDocumentOfTheReportsSize) {
  const Drawn d = Draw(true, true);
  ASSERT_TRUE(d.finished) << d.error;
  EXPECT_EQ(d.bytes.rfind("<?xml", 0), 0u) << d.bytes.substr(0, 80);
  const size_t svg = d.bytes.find("<svg");
  ASSERT_NE(svg, std::string::npos);
  const std::string head = d.bytes.substr(svg, d.bytes.find('>', svg) - svg);
  EXPECT_NE(head.find("width=\"1600"), std::string::npos) << head;
  EXPECT_NE(head.find("height=\"1000"), std::string::npos) << head;
  EXPECT_NE(d.bytes.find("</svg>"), std::string::npos);
  EXPECT_EQ(d.bytes.find("</svg>"), d.bytes.rfind("</svg>"));
}

#ifdef _WIN32
// The SVG written by hand (no cairo on Windows): text stays text, escaped as
// XML wants, and the series colours are those of the PNG.
TEST(ReportCanvas, TheWindowsSvgKeepsTextAndColours) {
  const Drawn d = Draw(true, true);
  ASSERT_TRUE(d.finished) << d.error;
  EXPECT_NE(d.bytes.find(">Verteilung der Reaktionszeiten (Treffer)</text>"), std::string::npos);
  EXPECT_NE(d.bytes.find(">Antizipation &lt; 100 ms</text>"), std::string::npos);
  EXPECT_EQ(d.bytes.find("< 100"), std::string::npos);
  EXPECT_NE(d.bytes.find("fill=\"#1f77b4\""), std::string::npos) << "the first nickname's bars";
  EXPECT_NE(d.bytes.find("fill=\"#d62728\""), std::string::npos) << "the early releases' share";
  EXPECT_NE(d.bytes.find("transform=\"matrix(0 -1 1 0 "), std::string::npos) << "the axis titles turned up";
}
#endif

TEST(ReportCanvas, ASinkThatRefusesFailsThePicture) {
  for (bool svg : {false, true}) {
    const Drawn d = Draw(svg, false);
    EXPECT_FALSE(d.finished) << (svg ? "svg" : "png");
    EXPECT_EQ(d.error, "Schreibfehler") << (svg ? "svg" : "png");
  }
}

}  // namespace
