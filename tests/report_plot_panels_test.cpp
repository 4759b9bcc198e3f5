// The plot code as it speaks to its canvas, seen through a canvas that notes
// what is filled and written: the legend for any number of players, the hits
// per run, and thousands of runs folded into bins. The same calls reach cairo
// on Linux and GDI+ on Windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/canvas.h"
#include "report/plot_canvas.h"
#include "report/record_reader.h"
#include "report/report_plots.h"
#include "report/statistics.h"
#include "tests/report_support.h"

namespace {

using report::Colour;
using report::PlotRect;

struct Text {
  std::string text;
  double x, y;
};

// Notes what is filled and written; a character of text is 8 px wide. The
// path is kept as the canvas's calls build it, so a filled rectangle or
// circle is noted with the colour it was filled in.
class NotingCanvas : public report::Canvas {
 public:
  void setColour(Colour c, double) override { colour_ = c; }
  void setLineWidth(double) override {}
  void setDash(double, double) override {}
  void moveTo(double, double) override {}
  void lineTo(double, double) override {}
  void rectangle(double x, double y, double w, double h) override { path_.push_back({{x, y, w, h}, colour_, false}); }
  void circle(double cx, double cy, double r) override { path_.push_back({{cx, cy, r, r}, colour_, true}); }
  void fill() override {
    for (Shape& s : path_) {
      s.colour = colour_;
      (s.round ? circles : rects).push_back(s);
    }
    path_.clear();
  }
  void stroke() override { path_.clear(); }
  void paint() override {}
  void showText(const std::string& text, double x, double y, double, bool) override {
    texts.push_back({text, x + dx_, y + dy_});
  }
  double textWidth(const std::string& text, double, bool) override { return 8.0 * static_cast<double>(text.size()); }
  // Only the turned axis titles move the origin; their place is not looked at.
  void save() override {}
  void restore() override { dx_ = dy_ = 0; }
  void translate(double x, double y) override {
    dx_ += x;
    dy_ += y;
  }
  void rotate(double) override {}
  tk::Result<void> finish() override { return {}; }
  tk::Result<void> fault() override { return {}; }

  struct Shape {
    PlotRect at;
    Colour colour;
    bool round;
  };
  std::vector<Shape> rects, circles;
  std::vector<Text> texts;

  size_t circlesOf(Colour c) const {
    size_t n = 0;
    for (const Shape& s : circles) n += s.colour.r == c.r && s.colour.g == c.g && s.colour.b == c.b;
    return n;
  }
  bool has(const std::string& part) const {
    for (const Text& t : texts)
      if (t.text.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  Colour colour_;
  std::vector<Shape> path_;
  double dx_ = 0, dy_ = 0;
};

TEST(ReportLegend, WrapsAndSaysHowManyMoreWhenTheLinesAreFull) {
  std::vector<report::LegendItem> items;
  for (int i = 0; i < 30; ++i) items.push_back({"SPIELER" + std::to_string(i), {0, 0, 0}, false});
  NotingCanvas c;
  const int lines = report::DrawLegend(c, items, 100, 50, 600, 2, 20);
  EXPECT_EQ(lines, 2);
  size_t drawn = 0;
  std::string more;
  for (const Text& t : c.texts) {
    EXPECT_LE(t.x + 8.0 * static_cast<double>(t.text.size()), 700.0) << t.text << " runs past the width";
    EXPECT_TRUE(t.y < 50 + 2 * 20) << t.text << " on a third line";
    if (t.text.rfind("SPIELER", 0) == 0) ++drawn;
    if (t.text.rfind("und ", 0) == 0) more = t.text;
  }
  EXPECT_GT(drawn, 4u);
  EXPECT_EQ(more, "und " + std::to_string(30 - drawn) + " weitere");
  EXPECT_EQ(c.rects.size(), drawn) << "a colour for every name shown, none for the rest";

  // Few items: one line, nothing left out.
  NotingCanvas few;
  EXPECT_EQ(report::DrawLegend(few, {items.begin(), items.begin() + 3}, 100, 50, 600, 2, 20), 1);
  EXPECT_FALSE(few.has("weitere"));
}

std::string Runs(size_t runs, size_t hitsEach) {
  std::vector<std::string> lines;
  for (size_t r = 0; r < runs; ++r) {
    char start[32];
    std::snprintf(start, sizeof start, "2026-%02zu-%02zu %02zu:%02zu:00.000", 1 + r / 600 % 12, 1 + r / 24 % 25, r % 24,
                  r % 60);
    for (size_t t = 0; t < hitsEach; ++t)
      lines.push_back(
          report_test::Line("Anna!", start, static_cast<int>(t + 1), "hit", std::to_string(200000 + 1000 * t)));
    lines.push_back(report_test::Line("Anna!", start, static_cast<int>(hitsEach + 1), "miss"));
  }
  return report_test::Record(lines);
}

TEST(ReportRunPanels, ShowEachRunsHitsAndFoldThousandsOfRunsIntoBins) {
  const report::PlotLayout layout = report::ReportLayout();
  {
    const auto file = report::ParseRecord(Runs(4, 3), "few.csv");
    NotingCanvas c;
    report::DrawReport(c, report::Summarize(file.rows), layout);
    EXPECT_EQ(c.circlesOf(report::NicknameColour(0)), 4u + 1u) << "a median dot a run, and the legend's";
    size_t counts = 0;
    for (const Text& t : c.texts)
      if (t.text == "3" && t.y < layout.progress.y) ++counts;
    EXPECT_EQ(counts, 4u) << "n of hits above each run";
  }
  {
    const auto file = report::ParseRecord(Runs(3000, 1), "many.csv");
    ASSERT_TRUE(file.skipped.empty()) << file.skipped[0];
    const report::Summary s = report::Summarize(file.rows);
    ASSERT_EQ(s.runs.size(), 3000u);
    NotingCanvas c;
    report::DrawReport(c, s, layout);
    EXPECT_EQ(c.circlesOf(report::NicknameColour(0)), report::kMostRunSlots + 1);
    EXPECT_TRUE(c.has("je 50 Läufe zusammengefasst"));
    // The error panel's bars stay inside it and one a bin.
    size_t bars = 0;
    for (const auto& r : c.rects) {
      if (r.colour.r != report::ErrorColour(report::Outcome::kMiss).r || r.at.y < layout.errors.y) continue;
      ++bars;
      EXPECT_GE(r.at.x, layout.errors.x);
      EXPECT_LE(r.at.x + r.at.w, layout.errors.x + layout.errors.w);
    }
    EXPECT_EQ(bars, report::kMostRunSlots);
  }
}

// The times leave anticipations out, but the histogram shows every hit, with
// the line where anticipations begin.
TEST(ReportHistogram, ShowsTheHitsTheTimesLeaveOut) {
  const auto file = report::ParseRecord(
      report_test::Record({report_test::Line("Anna!", "2026-12-28 18:00:00.000", 1, "hit", "80000"),
                           report_test::Line("Anna!", "2026-12-28 18:00:00.000", 2, "hit", "310000")}),
      "a.csv");
  const report::Summary s = report::Summarize(file.rows);
  ASSERT_EQ(s.nicknames.at(0).tally.hitMs, std::vector<double>{310.0});
  ASSERT_EQ(s.nicknames.at(0).tally.leftOutMs, std::vector<double>{80.0});
  NotingCanvas c;
  report::DrawReport(c, s, report::ReportLayout());
  EXPECT_TRUE(c.has("Antizipation < 100 ms"));
  const report::PlotRect h = report::ReportLayout().histogram;
  size_t bars = 0;
  for (const auto& r : c.rects) {
    const Colour k = report::NicknameColour(0);
    if (r.colour.r == k.r && r.colour.g == k.g && r.colour.b == k.b && r.at.y >= h.y && r.at.x >= h.x &&
        r.at.x < h.x + h.w)
      ++bars;
  }
  EXPECT_EQ(bars, 2u) << "a bar for the anticipation and one for the hit";
}

// The SVG comes from the same plot code through cairo's SVG surface.
TEST(ReportPicture, AnSvgOfTheSameSize) {
  report_test::TempDir dir;
  const auto file = report::ParseRecord(Runs(3, 2), "s.csv");
  const std::string svg = dir.file("r.svg");
  const tk::Result<void> written =
      report::WriteReportPicture(report::Summarize(file.rows), svg, report::PictureKind::kSvg);
  ASSERT_TRUE(written) << written.error().what();
  std::ifstream in(svg, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("width=\"1600\""), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("height=\"1000\""), std::string::npos);
  EXPECT_NE(text.find("</svg>"), std::string::npos) << "the SVG is cut off";
}

}  // namespace
