#include "report/report_plots.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "report/canvas.h"
#include "report/plot_canvas.h"
#include "report/utf8_system.h"

namespace report {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr Colour kInk{40, 40, 40};
constexpr Colour kSpread{170, 170, 170};
constexpr Colour kMuted{110, 110, 110};

constexpr Colour kNicknameColours[] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44},  {148, 103, 189},
                                       {140, 86, 75},  {227, 119, 194}, {188, 189, 34}, {23, 190, 207}};

// Panel: the box a plot owns, title and legend included.
struct Panel {
  PlotRect box;
  PlotRect area;
};

Panel MakePanel(double x, double y, double w, double h) {
  return {{x, y, w, h}, {x + 90, y + 80, w - 120, h - 80 - 75}};
}

Panel HistogramPanel() { return MakePanel(0, 64, kWidth / 2.0, 476); }
Panel ProgressPanel() { return MakePanel(kWidth / 2.0, 64, kWidth / 2.0, 476); }
Panel ErrorPanel() { return MakePanel(0, 540, kWidth, kHeight - 540); }

void PanelTitle(Canvas& c, const Panel& p, const std::string& title) {
  SetColour(c, kInk);
  DrawText(c, title, p.area.x, p.box.y + 22, 20, 0, true);
}

void NoData(Canvas& c, const PlotRect& area, const std::string& text) {
  SetColour(c, kInk);
  DrawText(c, text, area.x + area.w / 2, area.y + area.h / 2, 18, 0.5);
}

// "2026-12-31 10:05:00.000" as "31.12.2026" and "10:05".
std::pair<std::string, std::string> RunLabel(const std::string& run) {
  return {run.substr(8, 2) + "." + run.substr(5, 2) + "." + run.substr(0, 4), run.substr(11, 5)};
}

double SlotCentre(const PlotRect& area, size_t i, size_t n) {
  return area.x + area.w * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
}

// The runs' labels below the area, thinned out where the slots are narrow.
void DrawRunAxis(Canvas& c, const PlotRect& area, const Summary& s) {
  const size_t n = s.runs.size();
  const double slot = area.w / static_cast<double>(n);
  const bool names = s.nicknames.size() > 1;
  const size_t every = static_cast<size_t>(std::ceil((names ? 100.0 : 90.0) / slot));
  SetColour(c, kInk);
  // Thinned labels start half a step in, clear of the line names on the left.
  for (size_t i = every / 2; i < n; i += every) {
    const double x = SlotCentre(area, i, n);
    const auto [date, time] = RunLabel(s.runs[i].run);
    c.setLineWidth(1);
    c.moveTo(std::round(x) + 0.5, area.y + area.h);
    c.lineTo(std::round(x) + 0.5, area.y + area.h + 5);
    c.stroke();
    DrawText(c, date, x, area.y + area.h + 16, 14, 0.5);
    DrawText(c, time, x, area.y + area.h + 33, 14, 0.5);
    if (names) DrawText(c, s.runs[i].nickname, x, area.y + area.h + 50, 14, 0.5);
  }
  // What the label lines are, left of the first run.
  SetColour(c, kMuted);
  DrawText(c, "Lauf am", area.x - 10, area.y + area.h + 16, 14, 1.0);
  DrawText(c, "um", area.x - 10, area.y + area.h + 33, 14, 1.0);
  if (names) DrawText(c, "von", area.x - 10, area.y + area.h + 50, 14, 1.0);
}

size_t NicknameIndex(const Summary& s, const std::string& nickname) {
  for (size_t i = 0; i < s.nicknames.size(); ++i)
    if (s.nicknames[i].nickname == nickname) return i;
  return 0;
}

std::vector<LegendItem> NicknameLegend(const Summary& s, bool dot) {
  std::vector<LegendItem> items;
  for (size_t i = 0; i < s.nicknames.size(); ++i) items.push_back({s.nicknames[i].nickname, NicknameColour(i), dot});
  return items;
}

void DrawHistogram(Canvas& c, const Summary& s) {
  const Panel p = HistogramPanel();
  PanelTitle(c, p, "Verteilung der Reaktionszeiten (Treffer)");
  DrawLegend(c, NicknameLegend(s, false), p.area.x, p.box.y + 52);

  double lo = 1e18, hi = -1e18;
  size_t nicknamesWithHits = 0;
  for (const NicknameSummary& n : s.nicknames) {
    if (n.tally.hitMs.empty()) continue;
    ++nicknamesWithHits;
    lo = std::min(lo, n.tally.hitMs.front());
    hi = std::max(hi, n.tally.hitMs.back());
  }
  if (nicknamesWithHits == 0) {
    DrawFrame(c, p.area);
    NoData(c, p.area, "Keine Treffer");
    return;
  }
  // The narrowest bins that keep the count of bins readable.
  double width = 200;
  for (double w : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0}) {
    if ((std::floor(hi / w) + 1 - std::floor(lo / w)) <= 30) {
      width = w;
      break;
    }
  }
  double first = std::floor(lo / width) * width;
  double last = (std::floor(hi / width) + 1) * width;
  while ((last - first) / width < 8) {
    if (first >= width) first -= width;
    last += width;
  }
  const auto bins = static_cast<size_t>(std::lround((last - first) / width));
  std::vector<std::vector<size_t>> counts(s.nicknames.size(), std::vector<size_t>(bins, 0));
  size_t most = 1;
  for (size_t k = 0; k < s.nicknames.size(); ++k) {
    for (double v : s.nicknames[k].tally.hitMs) {
      const auto b = std::min(bins - 1, static_cast<size_t>(std::floor((v - first) / width)));
      most = std::max(most, ++counts[k][b]);
    }
  }
  ValueAxis axis = MakeValueAxis(0, static_cast<double>(most), 5);
  if (axis.step < 1) axis = {0, std::ceil(static_cast<double>(most)), 1};
  DrawValueAxis(c, p.area, axis, "Anzahl Treffer", "");

  const double binPx = p.area.w / static_cast<double>(bins);
  const double groupPx = binPx * 0.86;
  const double barPx = groupPx / static_cast<double>(s.nicknames.size());
  for (size_t b = 0; b < bins; ++b) {
    for (size_t k = 0; k < s.nicknames.size(); ++k) {
      if (counts[k][b] == 0) continue;
      const double x0 =
          p.area.x + binPx * static_cast<double>(b) + (binPx - groupPx) / 2 + barPx * static_cast<double>(k);
      const double top = axis.toY(p.area, static_cast<double>(counts[k][b]));
      SetColour(c, NicknameColour(k));
      c.rectangle(std::round(x0), std::round(top), std::max(1.0, std::round(x0 + barPx) - std::round(x0)),
                  std::round(p.area.y + p.area.h) - std::round(top));
      c.fill();
    }
  }
  // Hits faster than 100 ms are anticipations, not reactions.
  const double cut = kAnticipationUs / 1000.0;
  if (cut > first && cut < last) {
    const double x = std::round(p.area.x + (cut - first) / width * binPx) + 0.5;
    SetColour(c, {200, 30, 30});
    c.setLineWidth(1.5);
    c.setDash(6, 4);
    c.moveTo(x, p.area.y);
    c.lineTo(x, p.area.y + p.area.h);
    c.stroke();
    c.setDash(0, 0);
    DrawText(c, "Antizipation < 100 ms", x + 6, p.area.y + 14, 14, 0);
  }
  // Bin edges, labelled at least 55 px apart.
  const size_t every = static_cast<size_t>(std::ceil(55.0 / binPx));
  SetColour(c, kInk);
  for (size_t b = 0; b <= bins; b += every) {
    const double x = std::round(p.area.x + binPx * static_cast<double>(b)) + 0.5;
    c.setLineWidth(1);
    c.moveTo(x, p.area.y + p.area.h);
    c.lineTo(x, p.area.y + p.area.h + 5);
    c.stroke();
    DrawText(c, GermanNumber(first + width * static_cast<double>(b), 0), x, p.area.y + p.area.h + 16, 14, 0.5);
  }
  DrawText(c, "Reaktionszeit (ms), Klassen zu " + GermanNumber(width, 0) + " ms", p.area.x + p.area.w,
           p.area.y + p.area.h + 40, 15, 1.0);
  DrawFrame(c, p.area);
}

void DrawProgress(Canvas& c, const Summary& s) {
  const Panel p = ProgressPanel();
  PanelTitle(c, p, "Verlauf über die Läufe");
  std::vector<LegendItem> legend = NicknameLegend(s, true);
  legend.push_back({"Median (Punkt)", kInk, true});
  legend.push_back({"mittlere Hälfte: 1. bis 3. Quartil (Balken)", kSpread, false});
  DrawLegend(c, legend, p.area.x, p.box.y + 52);

  double lo = 1e18, hi = -1e18;
  for (const RunSummary& r : s.runs) {
    if (!r.tally.median) continue;
    lo = std::min(lo, *r.tally.q1);
    hi = std::max(hi, *r.tally.q3);
  }
  if (s.runs.empty() || lo > hi) {
    DrawFrame(c, p.area);
    NoData(c, p.area, "Keine Treffer");
    return;
  }
  const double pad = std::max(10.0, (hi - lo) * 0.08);
  const ValueAxis axis = MakeValueAxis(std::max(0.0, lo - pad), hi + pad, 6);
  DrawValueAxis(c, p.area, axis, "Reaktionszeit der Treffer (ms)", "");
  DrawRunAxis(c, p.area, s);

  const size_t n = s.runs.size();
  const double barPx = std::min(28.0, p.area.w / static_cast<double>(n) * 0.45);
  for (size_t i = 0; i < n; ++i) {
    const Tally& t = s.runs[i].tally;
    if (!t.median) continue;
    const Colour colour = NicknameColour(NicknameIndex(s, s.runs[i].nickname));
    const double x = SlotCentre(p.area, i, n);
    const double top = axis.toY(p.area, *t.q3), bottom = axis.toY(p.area, *t.q1);
    SetColour(c, colour, 0.28);
    c.rectangle(x - barPx / 2, top, barPx, std::max(2.0, bottom - top));
    c.fill();
  }
  // Each player's medians joined in time order.
  for (size_t k = 0; k < s.nicknames.size(); ++k) {
    SetColour(c, NicknameColour(k));
    c.setLineWidth(2.5);
    bool started = false;
    for (size_t i = 0; i < n; ++i) {
      if (s.runs[i].nickname != s.nicknames[k].nickname || !s.runs[i].tally.median) continue;
      const double x = SlotCentre(p.area, i, n), y = axis.toY(p.area, *s.runs[i].tally.median);
      started ? c.lineTo(x, y) : c.moveTo(x, y);
      started = true;
    }
    c.stroke();
    for (size_t i = 0; i < n; ++i) {
      if (s.runs[i].nickname != s.nicknames[k].nickname || !s.runs[i].tally.median) continue;
      const double x = SlotCentre(p.area, i, n), y = axis.toY(p.area, *s.runs[i].tally.median);
      SetColour(c, kBackground);
      c.circle(x, y, 8.5);
      c.fill();
      SetColour(c, NicknameColour(k));
      c.circle(x, y, 7);
      c.fill();
    }
  }
  DrawFrame(c, p.area);
}

void DrawErrorShares(Canvas& c, const Summary& s) {
  const Panel p = ErrorPanel();
  PanelTitle(c, p, "Fehleranteil je Lauf");
  std::vector<LegendItem> legend;
  for (Outcome kind : kErrorKinds) legend.push_back({std::string(OutcomeLabel(kind)), ErrorColour(kind), false});
  DrawLegend(c, legend, p.area.x, p.box.y + 52);
  if (s.runs.empty()) {
    DrawFrame(c, p.area);
    NoData(c, p.area, "Keine Versuche");
    return;
  }
  double most = 0;
  for (const RunSummary& r : s.runs)
    most = std::max(most, 100.0 * static_cast<double>(r.tally.errorTotal()) / static_cast<double>(r.tally.trials));
  const ValueAxis axis = MakeValueAxis(0, std::max(10.0, std::min(100.0, most * 1.12)), 5);
  DrawValueAxis(c, p.area, axis, "Anteil der Versuche", " %");
  DrawRunAxis(c, p.area, s);

  const size_t n = s.runs.size();
  const double barPx = std::min(56.0, p.area.w / static_cast<double>(n) * 0.6);
  for (size_t i = 0; i < n; ++i) {
    const Tally& t = s.runs[i].tally;
    const double x = std::round(SlotCentre(p.area, i, n) - barPx / 2);
    double share = 0;
    for (Outcome kind : kErrorKinds) {
      const double part = 100.0 * static_cast<double>(t.errorsOf(kind)) / static_cast<double>(t.trials);
      if (part <= 0) continue;
      const double top = std::round(axis.toY(p.area, share + part)), bottom = std::round(axis.toY(p.area, share));
      SetColour(c, ErrorColour(kind));
      c.rectangle(x, top, std::round(barPx), bottom - top);
      c.fill();
      share += part;
    }
    if (barPx >= 30) {
      SetColour(c, kInk);
      DrawText(c, GermanNumber(share, 0) + " %", x + barPx / 2, axis.toY(p.area, share) - 12, 14, 0.5);
    }
  }
  DrawFrame(c, p.area);
}

}  // namespace

PlotLayout ReportLayout() {
  return {kWidth, kHeight, HistogramPanel().area, ProgressPanel().area, ErrorPanel().area};
}

Colour NicknameColour(size_t index) { return kNicknameColours[index % std::size(kNicknameColours)]; }

Colour ErrorColour(Outcome kind) {
  switch (kind) {
    case Outcome::kEarly: return {214, 39, 40};
    case Outcome::kWrongPedal: return {240, 170, 0};
    case Outcome::kMiss: return {90, 90, 90};
    case Outcome::kHoldBroken: return {102, 51, 153};
    default: return kInk;
  }
}

void DrawReport(Canvas& c, const Summary& summary, const PlotLayout& layout) {
  SetColour(c, kBackground);
  c.paint();
  size_t trials = 0;
  for (const NicknameSummary& n : summary.nicknames) trials += n.tally.trials;
  SetColour(c, kInk);
  DrawText(c, "Ampelwache – Auswertung", 24, 30, 26, 0, true);
  const std::string counts = std::to_string(summary.runs.size()) +
                             (summary.runs.size() == 1 ? " Lauf, " : " Läufe, ") +
                             std::to_string(trials) + " Versuche";
  DrawText(c, counts, layout.width - 24.0, 30, 17, 1.0);
  DrawHistogram(c, summary);
  DrawProgress(c, summary);
  DrawErrorShares(c, summary);
}

bool WriteReportPng(const Summary& summary, const std::string& path, std::string& error) {
  const PlotLayout layout = ReportLayout();
  const std::string part = path + ".part";
  std::error_code ec;
  bool written = false;
  std::string why;
  {
    std::ofstream out(Utf8Path(part), std::ios::binary | std::ios::trunc);
    const std::unique_ptr<Canvas> canvas =
        MakePngCanvas(layout.width, layout.height, [&](const unsigned char* data, size_t size) {
          out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
          return static_cast<bool>(out);
        });
    DrawReport(*canvas, summary, layout);
    if (std::string fault = canvas->fault(); !fault.empty()) {
      error = fault;
    } else if (!out) {
      why = "Datei nicht anlegbar";
    } else {
      written = canvas->finish(why);
      out.close();
      if (written && !out) {
        written = false;
        why = "Schreibfehler";
      }
    }
  }
  if (!written) {
    std::filesystem::remove(Utf8Path(part), ec);
    if (error.empty()) error = "nicht schreibbar (" + why + ")";
    return false;
  }
  std::filesystem::rename(Utf8Path(part), Utf8Path(path), ec);
  if (ec) {
    error = "nicht schreibbar (" + ec.message() + ")";
    std::filesystem::remove(Utf8Path(part), ec);
    return false;
  }
  return true;
}

}  // namespace report
