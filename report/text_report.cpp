/*
 * Turns a Summary into the printed German report: a heading line, three tables and a legend.
 * FormatReport builds each table from a list of columns and, per run or nickname, a list of cells.
 * The helpers for titles and for cells come in pairs that test the same condition, which keeps the
 * columns lined up. Numbers become text here, before a table sees them, with a decimal comma and a
 * dash for a missing value. Rows keep the order of the summary's lists.
 */
#include "report/text_report.h"

#include <cmath>
#include <cstdio>

#include "report/text_table.h"

namespace report {
namespace {

using Align = TextTable::Align;

std::string Count(size_t n) { return std::to_string(n); }

// Rounds to one decimal, then swaps the dot for a comma: 245.34 gives "245,3".
std::string Decimal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  // A value such as -0.04 prints as "-0.0". The sign is dropped here, and FormatChange relies on
  // that when it compares with "0,0".
  if (s == "-0,0") s = "0,0";
  return s;
}

// Ten titles, two more under a limit, then four. The order has to match TallyCells, since
// TextTable pairs titles and cells by position alone and cuts or pads a row of the wrong length
// without complaint.
std::vector<TextTable::Column> TallyColumns(const FigureRule& rule) {
  std::vector<TextTable::Column> columns = {
      {"Vers.", Align::kRight},  {"Treff.", Align::kRight},  {"geh.", Align::kRight},  {"Fehler", Align::kRight},
      {"früh", Align::kRight},   {"Pedal", Align::kRight},   {"verp.", Align::kRight}, {"gebr.", Align::kRight},
      {"Antiz.", Align::kRight}, {"Antiz. %", Align::kRight}};
  if (rule.maxUs) {
    columns.push_back({"über", Align::kRight});
    columns.push_back({"über %", Align::kRight});
  }
  for (const char* title : {"n Zeit.", "Median", "Mittel", "Std.-Abw."}) columns.push_back({title, Align::kRight});
  return columns;
}

std::vector<std::string> TallyCells(const Tally& t, const FigureRule& rule) {
  std::vector<std::string> cells = {Count(t.trials), Count(t.hits), Count(t.holdPassed), Count(t.errorTotal())};
  // Follows kErrorKinds, so the titles "früh", "Pedal", "verp." and "gebr." depend on that array's
  // order: early, wrong pedal, miss, hold broken.
  for (Outcome kind : kErrorKinds) cells.push_back(Count(t.errorsOf(kind)));
  cells.push_back(Count(t.anticipations));
  cells.push_back(FormatPercent(Rate(t.anticipations, t.hits)));
  if (rule.maxUs) {
    cells.push_back(Count(t.overLimit));
    cells.push_back(FormatPercent(Rate(t.overLimit, t.hits)));
  }
  cells.push_back(Count(t.hitMs.size()));
  cells.push_back(FormatMs(t.median));
  cells.push_back(FormatMs(t.mean));
  cells.push_back(FormatMs(t.stddev));
  return cells;
}

// The columns that name a run or a player; the station only where a record has one.
void NameCells(std::vector<std::string>& cells, const Summary& s, const std::string& station,
               const std::string& nickname) {
  if (s.stations > 0) cells.push_back(station.empty() ? "–" : station);
  cells.push_back(nickname);
}

// Tests the same count as NameCells. A table that calls this for its columns has to call the other
// at the same place in its rows.
void NameColumns(std::vector<TextTable::Column>& columns, const Summary& s) {
  if (s.stations > 0) columns.push_back({"Station", Align::kLeft});
  columns.push_back({"Nickname", Align::kLeft});
}

}  // namespace

// The test is for presence, so a value of 0 prints "0,0" and not the dash.
std::string FormatMs(std::optional<double> ms) { return ms ? Decimal(*ms) : "–"; }

std::string FormatChange(double ms) {
  // Rounded before the sign is chosen, so 0.04 and -0.04 both give "0,0" without a sign, while 4
  // gives "+4,0".
  const std::string s = Decimal(ms);
  return s[0] == '-' || s == "0,0" ? s : "+" + s;
}

std::string FormatPercent(std::optional<double> share) { return share ? Decimal(*share * 100) + " %" : "–"; }

std::string FigureRuleText(const FigureRule& rule) {
  std::string text = rule.keepAnticipations ? "Zeiten mit Antizipationen (Treffer unter 100 ms)"
                                            : "Zeiten ohne Antizipationen (Treffer unter 100 ms)";
  // The limit is held in microseconds and shown in whole milliseconds: 800000 gives "800 ms".
  if (rule.maxUs) text += " und ohne Treffer über " + Count(*rule.maxUs / 1000) + " ms";
  return text;
}

std::string FormatReport(const Summary& summary, const ReportHeading& heading) {
  size_t trials = 0;
  for (const NicknameSummary& n : summary.nicknames) trials += n.tally.trials;
  std::string out = "Ampelwache – Auswertung: " + Count(heading.files) +
                    (heading.files == 1 ? " Datei, " : " Dateien, ") + Count(trials) + " Versuche, " +
                    Count(summary.runs.size()) + (summary.runs.size() == 1 ? " Lauf" : " Läufe");
  if (summary.stations > 0) out += ", " + Count(summary.stations) + (summary.stations == 1 ? " Station" : " Stationen");
  if (heading.nickname) out += ", nur Nickname \"" + *heading.nickname + "\"";
  if (heading.skippedLines > 0)
    out += ", " + Count(heading.skippedLines) +
           (heading.skippedLines == 1 ? " Zeile übersprungen" : " Zeilen übersprungen");
  if (summary.duplicates > 0)
    out += ", " + Count(summary.duplicates) +
           (summary.duplicates == 1 ? " doppelter Versuch nicht gezählt" : " doppelte Versuche nicht gezählt");
  out += "; " + FigureRuleText(summary.rule) + "\n";
  // With no runs the heading line still goes out, with the nickname filter, skipped lines and
  // duplicates that may explain the empty result.
  if (summary.runs.empty()) return out + "\nKeine Versuche.\n";
  const FigureRule& rule = summary.rule;

  std::vector<TextTable::Column> runColumns = {{"Laufbeginn", Align::kLeft}};
  NameColumns(runColumns, summary);
  for (auto& c : TallyColumns(rule)) runColumns.push_back(c);
  TextTable runs(runColumns);
  for (const RunSummary& r : summary.runs) {
    std::vector<std::string> cells = {r.run};
    NameCells(cells, summary, r.station, r.nickname);
    for (auto& c : TallyCells(r.tally, rule)) cells.push_back(c);
    runs.addRow(cells);
  }

  std::vector<TextTable::Column> nickColumns;
  NameColumns(nickColumns, summary);
  nickColumns.push_back({"Läufe", Align::kRight});
  for (auto& c : TallyColumns(rule)) nickColumns.push_back(c);
  nickColumns.push_back({"Median erster → letzter Lauf", Align::kLeft});
  TextTable nicks(nickColumns);
  for (const NicknameSummary& n : summary.nicknames) {
    std::vector<std::string> cells;
    NameCells(cells, summary, n.station, n.nickname);
    cells.push_back(Count(n.runs));
    for (auto& c : TallyCells(n.tally, rule)) cells.push_back(c);
    // A medianChange of 4 with medians 240 and 244 reads "+4,0 (240,0 → 244,0)"; without a change
    // the cell is a single dash.
    cells.push_back(n.medianChange ? FormatChange(*n.medianChange) + " (" + FormatMs(n.firstMedian) + " → " +
                                         FormatMs(n.lastMedian) + ")"
                                   : "–");
    nicks.addRow(cells);
  }

  std::vector<TextTable::Column> rateColumns;
  NameColumns(rateColumns, summary);
  for (const char* title : {"Freig.", "Halte", "verp./Freig.", "verp./Vers.", "gebr./Halte", "gebr./Vers.",
                            "früh/Vers.", "Pedal/Freig.", "Pedal/Vers."})
    rateColumns.push_back({title, Align::kRight});
  TextTable rates(rateColumns);
  for (const NicknameSummary& n : summary.nicknames) {
    const Tally& t = n.tally;
    std::vector<std::string> cells;
    NameCells(cells, summary, n.station, n.nickname);
    // Same order as the titles above. Misses and wrong pedals are set against release trials and
    // against all trials, broken holds against hold trials and all trials, early releases against
    // all trials only. So 3 misses in 20 release trials, out of 50 trials, read 15,0 % and 6,0 %.
    for (const std::string& c :
         {Count(t.releaseTrials), Count(t.holdTrials), FormatPercent(Rate(t.errorsOf(Outcome::kMiss), t.releaseTrials)),
          FormatPercent(Rate(t.errorsOf(Outcome::kMiss), t.trials)),
          FormatPercent(Rate(t.errorsOf(Outcome::kHoldBroken), t.holdTrials)),
          FormatPercent(Rate(t.errorsOf(Outcome::kHoldBroken), t.trials)),
          FormatPercent(Rate(t.errorsOf(Outcome::kEarly), t.trials)),
          FormatPercent(Rate(t.errorsOf(Outcome::kWrongPedal), t.releaseTrials)),
          FormatPercent(Rate(t.errorsOf(Outcome::kWrongPedal), t.trials))})
      cells.push_back(c);
    rates.addRow(cells);
  }

  out += "\nLäufe\n" + runs.render();
  out += "\nNicknames\n" + nicks.render();
  out += "\nRaten je Versuchsart\n" + rates.render();
  // The legend repeats the abbreviations of the column titles and has to change with them.
  out +=
      "\nVers. Versuche, Treff. Treffer, geh. Haltemuster gehalten (weder Treffer noch Fehler).\n"
      "Fehler: früh zu früh losgelassen, Pedal falsches Pedal, verp. nicht innerhalb 999 ms, gebr. Halten\n"
      "gebrochen. Antiz. Treffer unter 100 ms (Antizipationen), Antiz. % ihr Anteil an den Treffern;\n";
  out += rule.keepAnticipations ? "sie sind in den Zeiten enthalten (--mit-antizipationen).\n"
                                : "sie sind in den Zeiten nicht enthalten.\n";
  // Printed under the same condition that gives the tables their two "über" columns.
  if (rule.maxUs) out += "über: Treffer über " + Count(*rule.maxUs / 1000) + " ms (--max-ms), nicht in den Zeiten.\n";
  out +=
      "n Zeit. Treffer in den Zeiten; Median, Mittel, Std.-Abw. (Stichprobe, n - 1) dieser Treffer in ms;\n"
      "Median erster → letzter Lauf: Änderung vom ersten zum letzten Lauf mit Treffern.\n"
      "Raten: Freig. Versuche mit Muster 1 oder 2 (ein Pedal loslassen), Halte Versuche mit Muster 3 bis 7\n"
      "(beide halten); verp./Freig. verpasste je Freigabe-Versuch, gebr./Halte Fehlalarme je Halte-Versuch,\n"
      "Pedal/Freig. falsches Pedal je Freigabe-Versuch; .../Vers. derselbe Fehler je Versuch.\n";
  return out;
}

}  // namespace report
