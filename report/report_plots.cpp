/*
 * Draws a Summary as one picture of three panels: a histogram of hit times, the medians over the
 * runs, and stacked error shares. WriteReportPicture opens the output file, makes an SVG or PNG
 * canvas that writes into it, lets DrawReport paint, then finishes the canvas and commits the
 * file, in that order. DrawReport turns the runs into slots once with RunSlots, and both run
 * panels draw from these, so a place on either axis means the same runs. A player's index in
 * summary.nicknames ties the parts together: it selects the mark in a slot, the count row in the
 * histogram and the colour.
 */
#include "report/report_plots.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "report/canvas.h"
#include "report/output_file.h"
#include "report/plot_canvas.h"
#include "report/text_report.h"
#include "stats/quantile.h"

namespace report {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr Colour kInk{40, 40, 40};
constexpr Colour kSpread{170, 170, 170};
constexpr Colour kMuted{110, 110, 110};
constexpr Colour kAnticipation{200, 30, 30};

constexpr Colour kNicknameColours[] = {{31, 119, 180}, {255, 127, 14},  {44, 160, 44},  {148, 103, 189},
                                       {140, 86, 75},  {227, 119, 194}, {188, 189, 34}, {23, 190, 207}};

// Panel: the box a plot owns, its title and a legend of up to two lines included.
struct Panel {
  PlotRect box;
  PlotRect area;
};

// The margins hold the text around the area: 90 px left and 30 right, 100 above and 75 below. The
// histogram's box (0, 56, 800, 484) gives the area (90, 156, 680, 309). Tick labels reach 50 px
// below the area, so the lower margin can't shrink much.
Panel MakePanel(double x, double y, double w, double h) {
  return {{x, y, w, h}, {x + 90, y + 100, w - 120, h - 100 - 75}};
}

Panel HistogramPanel() { return MakePanel(0, 56, kWidth / 2.0, 484); }
Panel ProgressPanel() { return MakePanel(kWidth / 2.0, 56, kWidth / 2.0, 484); }
// Starts at 540 because the upper panels end there (56 + 484); change the three together or they
// overlap.
Panel ErrorPanel() { return MakePanel(0, 540, kWidth, kHeight - 540); }

void PanelTitle(Canvas& c, const Panel& p, const std::string& title) {
  DrawText(c, title, p.area.x, p.box.y + 22, 20, 0, kInk, true);
}

// The legend starts 50 px under the box's top, and the hit counts of the progress panel stand at
// 86 px (14 above the area), so it has to fit between the two.
void PanelLegend(Canvas& c, const Panel& p, const std::vector<LegendItem>& items) {
  DrawLegend(c, items, p.area.x, p.box.y + 50, p.area.w, 2, 20);
}

void NoData(Canvas& c, const PlotRect& area, const std::string& text) {
  DrawText(c, text, area.x + area.w / 2, area.y + area.h / 2, 18, 0.5, kInk);
}

// "2026-12-31 10:05:00.000" as "31.12.2026" and "10:05".
std::pair<std::string, std::string> RunLabel(const std::string& run) {
  // Cuts at fixed positions, so the run start must have exactly this layout; substr throws on a
  // text shorter than 11 characters.
  return {run.substr(8, 2) + "." + run.substr(5, 2) + "." + run.substr(0, 4), run.substr(11, 5)};
}

// The middle of slot i when n equal slots share the width: with 680 px and 4 slots, slot 0 lies 85
// px in and slot 1 255 px. n must not be 0.
double SlotCentre(const PlotRect& area, size_t i, size_t n) {
  return area.x + area.w * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
}

// A player's mark in a slot: the median dot and the bar of its middle half.
struct Mark {
  double median, q1, q3;
};

// One place on a run axis: one run, or past kMostRunSlots runs a bin of
// consecutive runs (all players' runs in time order).
struct Slot {
  std::string firstRun;
  size_t runs = 0;
  std::string player;                      // the run's player, for a slot of one run
  std::vector<std::optional<Mark>> marks;  // by player
  size_t hits = 0;                         // hits in the times
  size_t trials = 0;
  std::array<size_t, kErrorKinds.size()> errors{};
};

// Nickname and station must both match, since the same nickname at two stations is two players.
// Study::finish makes a player for each run it lists, so the search finds one in its summaries.
size_t PlayerIndex(const Summary& s, const RunSummary& run) {
  for (size_t i = 0; i < s.nicknames.size(); ++i)
    if (s.nicknames[i].nickname == run.nickname && s.nicknames[i].station == run.station) return i;
  return 0;
}

std::string PlayerLabel(const Summary& s, size_t i) {
  const NicknameSummary& n = s.nicknames[i];
  return s.stations > 0 && !n.station.empty() ? n.nickname + " (" + n.station + ")" : n.nickname;
}

std::vector<Slot> RunSlots(const Summary& s) {
  const size_t n = s.runs.size();
  // Rounds up so that the slots never exceed kMostRunSlots: 60 runs keep one slot each, 61 give 2
  // per slot and so 31 slots, 150 give 3 per slot and 50 slots. The last slot may hold fewer runs
  // than the others.
  const size_t per = n <= kMostRunSlots ? 1 : (n + kMostRunSlots - 1) / kMostRunSlots;
  std::vector<Slot> slots;
  for (size_t first = 0; first < n; first += per) {
    const size_t end = std::min(n, first + per);
    Slot slot;
    slot.firstRun = s.runs[first].run;
    slot.runs = end - first;
    slot.marks.resize(s.nicknames.size());
    std::vector<std::vector<double>> medians(s.nicknames.size());
    for (size_t i = first; i < end; ++i) {
      const RunSummary& r = s.runs[i];
      const size_t k = PlayerIndex(s, r);
      // Hits, trials and errors are summed over the slot's runs, so a bin's error share weighs
      // each trial alike, not each run.
      slot.hits += r.tally.hitMs.size();
      slot.trials += r.tally.trials;
      for (size_t e = 0; e < slot.errors.size(); ++e) slot.errors[e] += r.tally.errors[e];
      if (slot.runs == 1) {
        slot.player = PlayerLabel(s, k);
        // Median and quartiles are set together when a tally is closed, so testing the median
        // covers all three. A run without counted hits leaves its mark empty, and the plot skips
        // it.
        if (r.tally.median) slot.marks[k] = Mark{*r.tally.median, *r.tally.q1, *r.tally.q3};
      } else if (r.tally.median) {
        medians[k].push_back(*r.tally.median);
      }
    }
    // In a bin the bar spans the quartiles of the runs' medians, not of the single hits. A last
    // slot left with one run was handled above like an unbinned run and keeps that run's own
    // quartiles.
    if (slot.runs > 1) {
      for (size_t k = 0; k < medians.size(); ++k) {
        if (medians[k].empty()) continue;
        std::sort(medians[k].begin(), medians[k].end());
        slot.marks[k] = Mark{*stats::QuantileOfSorted(medians[k], 0.5), *stats::QuantileOfSorted(medians[k], 0.25),
                             *stats::QuantileOfSorted(medians[k], 0.75)};
      }
    }
    slots.push_back(std::move(slot));
  }
  return slots;
}

// The slots' labels below the area, thinned out where the slots are narrow.
void DrawRunAxis(Canvas& c, const PlotRect& area, const std::vector<Slot>& slots, bool names) {
  const size_t n = slots.size();
  // Needs at least one slot; both run panels return before this call when there is none.
  const double slotPx = area.w / static_cast<double>(n);
  // The first slot tells whether runs are binned, as only the last one can come out smaller. Names
  // are then dropped, because a bin can mix several players.
  const bool bins = n > 0 && slots[0].runs > 1;
  names = names && !bins;
  // The smallest step that gives a label 90 px, or 100 with names. In the 680 px progress area 60
  // slots are 11.3 px wide, so every 8th is labelled, starting at slot 4.
  const size_t every = static_cast<size_t>(std::ceil((names ? 100.0 : 90.0) / slotPx));
  // Thinned labels start half a step in, clear of the line names on the left.
  for (size_t i = every / 2; i < n; i += every) {
    const double x = SlotCentre(area, i, n);
    const auto [date, time] = RunLabel(slots[i].firstRun);
    StrokeLine(c, {{std::round(x) + 0.5, area.y + area.h}, {std::round(x) + 0.5, area.y + area.h + 5}}, kInk, 1);
    DrawText(c, date, x, area.y + area.h + 16, 14, 0.5, kInk);
    DrawText(c, time, x, area.y + area.h + 33, 14, 0.5, kInk);
    if (names) DrawText(c, slots[i].player, x, area.y + area.h + 50, 14, 0.5, kInk);
  }
  // What the label lines are, left of the first slot.
  DrawText(c, bins ? "ab Lauf am" : "Lauf am", area.x - 10, area.y + area.h + 16, 14, 1.0, kMuted);
  DrawText(c, "um", area.x - 10, area.y + area.h + 33, 14, 1.0, kMuted);
  if (names) DrawText(c, "von", area.x - 10, area.y + area.h + 50, 14, 1.0, kMuted);
  if (bins)
    DrawText(c, "je " + std::to_string(slots[0].runs) + " Läufe zusammengefasst", area.x + area.w, area.y + area.h + 50,
             14, 1.0, kMuted);
}

// The number of hits each slot's times come from, above the area.
void DrawHitCounts(Canvas& c, const PlotRect& area, const std::vector<Slot>& slots) {
  const size_t n = slots.size();
  const double slotPx = area.w / static_cast<double>(n);
  // Counts are short, so 40 px each will do: with 60 slots in 680 px every 4th is shown, starting
  // at slot 2. These need not be the slots that carry a date.
  const size_t every = static_cast<size_t>(std::ceil(40.0 / slotPx));
  DrawText(c, "n =", area.x - 10, area.y - 14, 12, 1.0, kMuted);
  for (size_t i = every / 2; i < n; i += every)
    DrawText(c, std::to_string(slots[i].hits), SlotCentre(area, i, n), area.y - 14, 12, 0.5, kMuted);
}

std::vector<LegendItem> PlayerLegend(const Summary& s, bool dot) {
  std::vector<LegendItem> items;
  for (size_t i = 0; i < s.nicknames.size(); ++i) items.push_back({PlayerLabel(s, i), NicknameColour(i), dot});
  return items;
}

void DrawHistogram(Canvas& c, const Summary& s) {
  const Panel p = HistogramPanel();
  PanelTitle(c, p, "Verteilung der Reaktionszeiten (Treffer)");
  PanelLegend(c, p, PlayerLegend(s, false));

  // Start values beyond any real time, so the first hit replaces both. Taking front and back as
  // the extremes works only because Close sorts both lists.
  double lo = 1e18, hi = -1e18;
  size_t playersWithHits = 0;
  // Every hit, those the times leave out too: the dashed line marks where
  // anticipations begin.
  for (const NicknameSummary& n : s.nicknames) {
    if (n.tally.hitMs.empty() && n.tally.leftOutMs.empty()) continue;
    ++playersWithHits;
    for (const std::vector<double>* v : {&n.tally.hitMs, &n.tally.leftOutMs}) {
      if (v->empty()) continue;
      lo = std::min(lo, v->front());
      hi = std::max(hi, v->back());
    }
  }
  if (playersWithHits == 0) {
    DrawFrame(c, p.area);
    NoData(c, p.area, "Keine Treffer");
    return;
  }
  // The narrowest bins that keep the count of bins readable.
  double width = 200;
  for (double w : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0}) {
    // Counts the bins from the one holding lo to the one holding hi. Times from 180 to 620 ms need
    // 89 bins of 5 ms, 45 of 10 and 23 of 20, so 20 is taken. If even 200 ms bins exceed 30, 200
    // stays.
    if ((std::floor(hi / w) + 1 - std::floor(lo / w)) <= 30) {
      width = w;
      break;
    }
  }
  // Edges are multiples of the width. The right edge lies one bin past the one holding hi, so a
  // time exactly on an edge still has a bin: 620 with width 20 gives 640.
  double first = std::floor(lo / width) * width;
  double last = (std::floor(hi / width) + 1) * width;
  // Widens a narrow range to at least 8 bins, on both sides while the left edge can move without
  // passing 0. A single time of 302 ms starts as 300 to 305 and ends as 280 to 325, 9 bins.
  while ((last - first) / width < 8) {
    if (first >= width) first -= width;
    last += width;
  }
  const auto bins = static_cast<size_t>(std::lround((last - first) / width));
  std::vector<std::vector<size_t>> counts(s.nicknames.size(), std::vector<size_t>(bins, 0));
  size_t most = 1;
  for (size_t k = 0; k < s.nicknames.size(); ++k) {
    for (const std::vector<double>* all : {&s.nicknames[k].tally.hitMs, &s.nicknames[k].tally.leftOutMs})
      for (double v : *all) {
        // The cap at the last bin keeps a rounding error in the division from indexing past the
        // row.
        const auto b = std::min(bins - 1, static_cast<size_t>(std::floor((v - first) / width)));
        most = std::max(most, ++counts[k][b]);
      }
  }
  ValueAxis axis = MakeValueAxis(0, static_cast<double>(most), 5);
  // Hits are whole numbers, so a step below 1 would label fractions of a hit; the axis then runs
  // from 0 to the highest count in steps of 1.
  if (axis.step < 1) axis = {0, std::ceil(static_cast<double>(most)), 1};
  DrawValueAxis(c, p.area, axis, "Anzahl Treffer", "");

  const double binPx = p.area.w / static_cast<double>(bins);
  // The players' bars stand side by side in 86 % of the bin; the rest is the gap to the next bin.
  const double groupPx = binPx * 0.86;
  const double barPx = groupPx / static_cast<double>(s.nicknames.size());
  for (size_t b = 0; b < bins; ++b) {
    for (size_t k = 0; k < s.nicknames.size(); ++k) {
      if (counts[k][b] == 0) continue;
      // Both edges of a bar are rounded, rather than its width, so neighbouring players' bars
      // share a pixel edge without gap or overlap. At least 1 px is drawn, so a bar can't vanish
      // among many players.
      const double x0 =
          p.area.x + binPx * static_cast<double>(b) + (binPx - groupPx) / 2 + barPx * static_cast<double>(k);
      const double top = axis.toY(p.area, static_cast<double>(counts[k][b]));
      FillRect(c,
               {std::round(x0), std::round(top), std::max(1.0, std::round(x0 + barPx) - std::round(x0)),
                std::round(p.area.y + p.area.h) - std::round(top)},
               NicknameColour(k));
    }
  }
  // Hits faster than 100 ms are anticipations, not reactions.
  const double cut = kAnticipationUs / 1000.0;
  // Drawn only strictly inside the range. Up to a width of 100 ms the line falls on a bin edge, so
  // no bar mixes hits from both sides; in 200 ms bins it cuts through the first bin.
  if (cut > first && cut < last) {
    const double x = std::round(p.area.x + (cut - first) / width * binPx) + 0.5;
    StrokeLine(c, {{x, p.area.y}, {x, p.area.y + p.area.h}}, kAnticipation, 1.5, true);
    DrawText(c, "Antizipation < 100 ms", x + 6, p.area.y + 14, 14, 0, kAnticipation);
  }
  // Bin edges, labelled at least 55 px apart.
  const size_t every = static_cast<size_t>(std::ceil(55.0 / binPx));
  // Runs to b == bins because n bins have n + 1 edges. With 23 bins in 680 px, 29.6 px each, every
  // 2nd edge is labelled.
  for (size_t b = 0; b <= bins; b += every) {
    const double x = std::round(p.area.x + binPx * static_cast<double>(b)) + 0.5;
    StrokeLine(c, {{x, p.area.y + p.area.h}, {x, p.area.y + p.area.h + 5}}, kInk, 1);
    DrawText(c, GermanNumber(first + width * static_cast<double>(b), 0), x, p.area.y + p.area.h + 16, 14, 0.5, kInk);
  }
  DrawText(c, "Reaktionszeit (ms), Klassen zu " + GermanNumber(width, 0) + " ms", p.area.x + p.area.w,
           p.area.y + p.area.h + 40, 15, 1.0, kInk);
  DrawFrame(c, p.area);
}

void DrawProgress(Canvas& c, const Summary& s, const std::vector<Slot>& slots) {
  const Panel p = ProgressPanel();
  PanelTitle(c, p, "Verlauf über die Läufe");
  std::vector<LegendItem> legend = {{"Median (Punkt)", kInk, true},
                                    {"mittlere Hälfte: 1. bis 3. Quartil (Balken)", kSpread, false}};
  for (LegendItem& item : PlayerLegend(s, true)) legend.push_back(std::move(item));
  PanelLegend(c, p, legend);

  double lo = 1e18, hi = -1e18;
  for (const Slot& slot : slots) {
    for (const auto& mark : slot.marks) {
      if (!mark) continue;
      lo = std::min(lo, mark->q1);
      hi = std::max(hi, mark->q3);
    }
  }
  // lo stays above hi when no slot has a mark, which happens if there are runs but no counted
  // hits.
  if (slots.empty() || lo > hi) {
    DrawFrame(c, p.area);
    NoData(c, p.area, "Keine Treffer");
    return;
  }
  // Room of 8 % of the range, at least 10 ms, so equal quartiles still get an axis of some height.
  // Bars from 250 to 450 ms ask for 234 to 466; the lower end stops at 0.
  const double pad = std::max(10.0, (hi - lo) * 0.08);
  const ValueAxis axis = MakeValueAxis(std::max(0.0, lo - pad), hi + pad, 6);
  DrawValueAxis(c, p.area, axis, "Reaktionszeit der Treffer (ms)", "");
  DrawRunAxis(c, p.area, slots, s.nicknames.size() > 1);
  DrawHitCounts(c, p.area, slots);

  const size_t n = slots.size();
  // Bars and dots shrink with the slots: up to 10 slots keep the full 28 px, 60 slots get bars of
  // 5.1 px and dots of 3.4 px radius.
  const double barPx = std::min(28.0, p.area.w / static_cast<double>(n) * 0.45);
  const double dot = std::clamp(p.area.w / static_cast<double>(n) * 0.3, 2.5, 7.0);
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < slots[i].marks.size(); ++k) {
      const auto& mark = slots[i].marks[k];
      if (!mark) continue;
      const double x = SlotCentre(p.area, i, n);
      const double top = axis.toY(p.area, mark->q3), bottom = axis.toY(p.area, mark->q1);
      // A run with one hit has equal quartiles, so the bar is kept at least 2 px high. In a bin
      // the players' bars share one centre, and the faint fill lets them show through each other.
      FillRect(c, {x - barPx / 2, top, barPx, std::max(2.0, bottom - top)}, NicknameColour(k), 0.28);
    }
  }
  // Each player's medians joined in time order.
  for (size_t k = 0; k < s.nicknames.size(); ++k) {
    std::vector<std::pair<double, double>> line;
    // Slots without a mark for the player are passed over, so the line joins the medians on either
    // side directly.
    for (size_t i = 0; i < n; ++i)
      if (slots[i].marks[k]) line.emplace_back(SlotCentre(p.area, i, n), axis.toY(p.area, slots[i].marks[k]->median));
    StrokeLine(c, line, NicknameColour(k), dot > 4 ? 2.5 : 1.5);
    for (const auto& [x, y] : line) {
      // A ring in the background colour sets the dot off from the line and bars; it must come
      // before the dot.
      FillCircle(c, x, y, dot + 1.5, kBackground);
      FillCircle(c, x, y, dot, NicknameColour(k));
    }
  }
  DrawFrame(c, p.area);
}

void DrawErrorShares(Canvas& c, const Summary& s, const std::vector<Slot>& slots) {
  const Panel p = ErrorPanel();
  PanelTitle(c, p, "Fehleranteil je Lauf");
  std::vector<LegendItem> legend;
  for (Outcome kind : kErrorKinds) legend.push_back({std::string(OutcomeLabel(kind)), ErrorColour(kind), false});
  PanelLegend(c, p, legend);
  if (slots.empty()) {
    DrawFrame(c, p.area);
    NoData(c, p.area, "Keine Versuche");
    return;
  }
  auto total = [](const Slot& slot) {
    size_t sum = 0;
    for (size_t e : slot.errors) sum += e;
    return sum;
  };
  double most = 0;
  // trials can't be 0 in a summary from Study: a run comes into being with its first row, and the
  // first entry of a trial number always counts.
  for (const Slot& slot : slots)
    most = std::max(most, 100.0 * static_cast<double>(total(slot)) / static_cast<double>(slot.trials));
  // Leaves 12 % above the tallest bar, within 10 to 100 %: a highest share of 25 gives 28, 2 gives
  // 10 and 95 gives 100.
  const ValueAxis axis = MakeValueAxis(0, std::max(10.0, std::min(100.0, most * 1.12)), 5);
  DrawValueAxis(c, p.area, axis, "Anteil der Versuche", " %");
  DrawRunAxis(c, p.area, slots, s.nicknames.size() > 1);

  const size_t n = slots.size();
  const double barPx = std::min(56.0, p.area.w / static_cast<double>(n) * 0.6);
  for (size_t i = 0; i < n; ++i) {
    const Slot& slot = slots[i];
    const double x = std::round(SlotCentre(p.area, i, n) - barPx / 2);
    double share = 0;
    for (size_t e = 0; e < kErrorKinds.size(); ++e) {
      const double part = 100.0 * static_cast<double>(slot.errors[e]) / static_cast<double>(slot.trials);
      if (part <= 0) continue;
      // Stacks each kind on the share so far. The upper edge of one part and the lower edge of the
      // next round the same value, so the parts meet exactly.
      const double top = std::round(axis.toY(p.area, share + part)), bottom = std::round(axis.toY(p.area, share));
      FillRect(c, {x, top, std::max(1.0, std::round(barPx)), bottom - top}, ErrorColour(kErrorKinds[e]));
      share += part;
    }
    // The total fits only over wide bars, which means up to 29 slots in the 1480 px area. A slot
    // without errors is labelled 0 %.
    if (barPx >= 30)
      DrawText(c, GermanNumber(share, 0) + " %", x + barPx / 2, axis.toY(p.area, share) - 12, 14, 0.5, kInk);
  }
  DrawFrame(c, p.area);
}

}  // namespace

// Takes the areas from the same panel functions the drawing uses, so the layout and the picture
// can't drift apart.
PlotLayout ReportLayout() { return {kWidth, kHeight, HistogramPanel().area, ProgressPanel().area, ErrorPanel().area}; }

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

void DrawReport(Canvas& canvas, const Summary& summary, const PlotLayout& layout) {
  Clear(canvas, kBackground);
  size_t trials = 0;
  // Tallies already leave out repeated trials, so this is the number counted, not the number of
  // lines read.
  for (const NicknameSummary& n : summary.nicknames) trials += n.tally.trials;
  DrawText(canvas, "Ampelwache – Auswertung", 24, 30, 26, 0, kInk, true);
  const std::string counts = std::to_string(summary.runs.size()) + (summary.runs.size() == 1 ? " Lauf, " : " Läufe, ") +
                             std::to_string(trials) + " Versuche; " + FigureRuleText(summary.rule);
  DrawText(canvas, counts, layout.width - 24.0, 30, 15, 1.0, kInk);
  const std::vector<Slot> slots = RunSlots(summary);
  DrawHistogram(canvas, summary);
  DrawProgress(canvas, summary, slots);
  DrawErrorShares(canvas, summary, slots);
}

tk::Result<void> WriteReportPicture(const Summary& summary, const std::string& path, PictureKind kind) {
  const PlotLayout layout = ReportLayout();
  tk::Result<std::unique_ptr<OutputFile>> created = OutputFile::create(path);
  if (!created) return created.error();
  std::unique_ptr<OutputFile>& out = created.value();
  // The sink refers to `out`, so the file has to outlive the canvas. On an early return that holds
  // too, as locals are destroyed in reverse order.
  auto sink = [&out](const unsigned char* data, size_t size) { return out->write(data, size); };
  std::unique_ptr<Canvas> canvas = kind == PictureKind::kSvg ? MakeSvgCanvas(layout.width, layout.height, sink)
                                                             : MakePngCanvas(layout.width, layout.height, sink);
  DrawReport(*canvas, summary, layout);
  if (tk::Result<void> drawn = canvas->fault(); !drawn)
    return tk::Error("nicht schreibbar (" + std::string(drawn.error().what()) + ")");
  if (tk::Result<void> finished = canvas->finish(); !finished) {
    // A refused write is the file's to name; anything else the library's.
    if (tk::Result<void> written = out->written(); !written) return written;
    return tk::Error("nicht schreibbar (" + std::string(finished.error().what()) + ")");
  }
  // The canvas goes first, so nothing can write through the sink once the file is committed.
  canvas.reset();
  return out->commit();
}

}  // namespace report
