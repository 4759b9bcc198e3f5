// The picture as a reader gets it: the PNG decoded again, its size, and in each
// plot's area the colours of what must be drawn there (and not of what must not).
#include "report/report_plots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "report/canvas.h"
#include "report/record_reader.h"
#include "report/statistics.h"
#include "tests/report_support.h"

namespace {

using report::Colour;
using report::Outcome;
using report::PlotRect;
using report_test::Line;
using report_test::Record;

const std::string kRun1 = "2026-12-28 18:00:00.000";
const std::string kRun2 = "2026-12-29 18:00:00.000";
const std::string kRun3 = "2026-12-30 18:00:00.000";

using Picture = report::RgbImage;

// Decoded through the platform's own PNG reader, as a reader of the picture
// gets it (cairo's on Linux, GDI+'s on Windows).
Picture DrawAndDecode(const std::string& record) {
  report_test::TempDir dir;
  const auto file = report::ParseRecord(record, "p.csv");
  EXPECT_TRUE(file.skipped.empty());
  const std::string png = dir.file("report.png");
  const tk::Result<void> written = report::WriteReportPng(report::Summarize(file.rows), png);
  EXPECT_TRUE(written) << written.error().what();
  std::optional<Picture> picture = report::ReadPng(png);
  EXPECT_TRUE(picture.has_value()) << "no PNG read back from " << png;
  return picture ? std::move(*picture) : Picture{};
}

uint32_t Rgb(Colour c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

// Pixels inside `area` (its frame left out) with the colour, or with any colour
// but the background when `colour` is empty.
size_t Count(const Picture& s, const PlotRect& area, std::optional<Colour> colour) {
  if (s.width < static_cast<int>(area.x + area.w) || s.height < static_cast<int>(area.y + area.h)) {
    ADD_FAILURE() << "the picture is smaller than its plot areas";
    return 0;
  }
  size_t n = 0;
  for (int y = static_cast<int>(area.y) + 3; y < static_cast<int>(area.y + area.h) - 2; ++y)
    for (int x = static_cast<int>(area.x) + 3; x < static_cast<int>(area.x + area.w) - 2; ++x) {
      const uint32_t p = s.at(x, y);
      if (colour ? p == Rgb(*colour) : p != Rgb(report::kBackground)) ++n;
    }
  return n;
}

// Two players over three runs: Anna's hits spread from 210 to 330 ms, JÜRG,'s
// from 380 to 420; errors of three kinds, no wrong pedal.
std::string TwoPlayers() {
  const std::string j = "\"J\xC3\x9CRG,\"";
  return Record({Line("Anna!", kRun1, 1, "hit", "330000"), Line("Anna!", kRun1, 2, "hit", "310000"),
                 Line("Anna!", kRun1, 3, "early"), Line("Anna!", kRun1, 4, "hit", "300000"),
                 Line(j, kRun2, 1, "hit", "400000"), Line(j, kRun2, 2, "hit", "420000"), Line(j, kRun2, 3, "miss"),
                 Line(j, kRun2, 4, "hit", "380000"), Line("Anna!", kRun3, 1, "hit", "260000"),
                 Line("Anna!", kRun3, 2, "hold_broken"), Line("Anna!", kRun3, 3, "hit", "210000"),
                 Line("Anna!", kRun3, 4, "hold_passed")});
}

TEST(ReportPicture, IsLargeEnoughAndDrawsEachPlot) {
  const Picture s = DrawAndDecode(TwoPlayers());
  const report::PlotLayout layout = report::ReportLayout();
  EXPECT_EQ(s.width, layout.width);
  EXPECT_EQ(s.height, layout.height);
  EXPECT_GE(layout.width, 1200);
  EXPECT_GE(layout.height, 800);

  // Bars of each player in the histogram (nicknames in byte order: Anna!, JÜRG,).
  EXPECT_GT(Count(s, layout.histogram, report::NicknameColour(0)), 500u);
  EXPECT_GT(Count(s, layout.histogram, report::NicknameColour(1)), 500u);
  // A median dot for each player in the progress plot.
  EXPECT_GT(Count(s, layout.progress, report::NicknameColour(0)), 2 * 100u);
  EXPECT_GT(Count(s, layout.progress, report::NicknameColour(1)), 100u);
  // Each error kind that occurred has its share drawn; the one that did not, none.
  for (Outcome kind : {Outcome::kEarly, Outcome::kMiss, Outcome::kHoldBroken})
    EXPECT_GT(Count(s, layout.errors, report::ErrorColour(kind)), 500u) << report::OutcomeWord(kind);
  EXPECT_EQ(Count(s, layout.errors, report::ErrorColour(Outcome::kWrongPedal)), 0u);
}

TEST(ReportPicture, PlotsStayInTheirOwnAreas) {
  const Picture picture = DrawAndDecode(TwoPlayers());
  const report::PlotLayout layout = report::ReportLayout();
  for (Outcome kind : report::kErrorKinds) {
    EXPECT_EQ(Count(picture, layout.histogram, report::ErrorColour(kind)), 0u);
    EXPECT_EQ(Count(picture, layout.progress, report::ErrorColour(kind)), 0u);
  }
  EXPECT_EQ(Count(picture, layout.errors, report::NicknameColour(0)), 0u);
}

TEST(ReportPicture, WithoutHitsDrawsNoBarsButStillTheErrors) {
  const Picture picture = DrawAndDecode(Record({Line("Anna!", kRun1, 1, "early"), Line("Anna!", kRun1, 2, "miss")}));
  const report::PlotLayout layout = report::ReportLayout();
  EXPECT_EQ(Count(picture, layout.histogram, report::NicknameColour(0)), 0u);
  EXPECT_EQ(Count(picture, layout.progress, report::NicknameColour(0)), 0u);
  EXPECT_GT(Count(picture, layout.histogram, std::nullopt), 0u) << "the note that there are no hits";
  EXPECT_GT(Count(picture, layout.errors, report::ErrorColour(Outcome::kEarly)), 500u);
  EXPECT_GT(Count(picture, layout.errors, report::ErrorColour(Outcome::kMiss)), 500u);
}

TEST(ReportPicture, AnEmptyReportIsStillAPicture) {
  const Picture picture = DrawAndDecode(report_test::kHeader);
  const report::PlotLayout layout = report::ReportLayout();
  EXPECT_EQ(picture.width, layout.width);
  for (const PlotRect& area : {layout.histogram, layout.progress, layout.errors})
    EXPECT_GT(Count(picture, area, std::nullopt), 0u) << "the note that there is nothing";
}

}  // namespace
