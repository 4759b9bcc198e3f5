#include "report/text_report.h"

#include <cmath>
#include <cstdio>

#include "report/text_table.h"

namespace report {
namespace {

using Align = TextTable::Align;

std::string Count(size_t n) { return std::to_string(n); }

std::string Decimal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  if (s == "-0,0") s = "0,0";
  return s;
}

std::vector<TextTable::Column> TallyColumns() {
  return {{"Vers.", Align::kRight},  {"Treff.", Align::kRight}, {"geh.", Align::kRight},
          {"Fehler", Align::kRight}, {"früh", Align::kRight},   {"Pedal", Align::kRight},
          {"verp.", Align::kRight},  {"gebr.", Align::kRight},  {"Antiz.", Align::kRight},
          {"Median", Align::kRight}, {"Mittel", Align::kRight}, {"Std.-Abw.", Align::kRight}};
}

std::vector<std::string> TallyCells(const Tally& t) {
  std::vector<std::string> cells = {Count(t.trials), Count(t.hits), Count(t.holdPassed), Count(t.errorTotal())};
  for (Outcome kind : kErrorKinds) cells.push_back(Count(t.errorsOf(kind)));
  cells.push_back(Count(t.anticipations));
  cells.push_back(FormatMs(t.median));
  cells.push_back(FormatMs(t.mean));
  cells.push_back(FormatMs(t.stddev));
  return cells;
}

}  // namespace

std::string FormatMs(std::optional<double> ms) { return ms ? Decimal(*ms) : "–"; }

std::string FormatChange(double ms) {
  const std::string s = Decimal(ms);
  return s[0] == '-' || s == "0,0" ? s : "+" + s;
}

std::string FormatOnsetShare(const OnsetShare& share) {
  const size_t with = share.withOnset();
  // Records from before the column say nothing about it.
  if (with == 0) return {};
  std::string out = "\nLampenbeginn gestempelt (onset, " + Count(with) + " Versuche):";
  const char* sep = " ";
  for (Onset kind : kOnsetKinds) {
    out += sep;
    out += OnsetWord(kind);
    out += " " + Decimal(100.0 * static_cast<double>(share.of(kind)) / static_cast<double>(with)) + " %";
    sep = ", ";
  }
  out += "\n";
  if (share.withoutOnset > 0)
    out += "ohne Angabe: " + Count(share.withoutOnset) + " (zu früh, oder Aufzeichnung ohne diese Spalte)\n";
  out +=
      "flip: Zeit des Bildwechsels am Bildschirm, copy: Kopie in ein Fenster, das ein Compositor später zeigt,\n"
      "composed: Zeit der Komposition (Windows), unsynced: Zeit nach dem Schreiben, ohne Bezug zum Bildwechsel.\n";
  return out;
}

std::string FormatReport(const Summary& summary, const ReportHeading& heading) {
  size_t trials = 0;
  for (const NicknameSummary& n : summary.nicknames) trials += n.tally.trials;
  std::string out = "Ampelwache – Auswertung: " + Count(heading.files) +
                    (heading.files == 1 ? " Datei, " : " Dateien, ") + Count(trials) + " Versuche, " +
                    Count(summary.runs.size()) + (summary.runs.size() == 1 ? " Lauf" : " Läufe");
  if (heading.nickname) out += ", nur Nickname \"" + *heading.nickname + "\"";
  if (heading.skippedLines > 0)
    out += ", " + Count(heading.skippedLines) +
           (heading.skippedLines == 1 ? " Zeile übersprungen" : " Zeilen übersprungen");
  out += "\n";
  if (summary.runs.empty()) return out + "\nKeine Versuche.\n";

  std::vector<TextTable::Column> runColumns = {{"Laufbeginn", Align::kLeft}, {"Nickname", Align::kLeft}};
  for (auto& c : TallyColumns()) runColumns.push_back(c);
  TextTable runs(runColumns);
  for (const RunSummary& r : summary.runs) {
    std::vector<std::string> cells = {r.run, r.nickname};
    for (auto& c : TallyCells(r.tally)) cells.push_back(c);
    runs.addRow(cells);
  }

  std::vector<TextTable::Column> nickColumns = {{"Nickname", Align::kLeft}, {"Läufe", Align::kRight}};
  for (auto& c : TallyColumns()) nickColumns.push_back(c);
  nickColumns.push_back({"Median erster → letzter Lauf", Align::kLeft});
  TextTable nicks(nickColumns);
  for (const NicknameSummary& n : summary.nicknames) {
    std::vector<std::string> cells = {n.nickname, Count(n.runs)};
    for (auto& c : TallyCells(n.tally)) cells.push_back(c);
    cells.push_back(n.medianChange ? FormatChange(*n.medianChange) + " (" + FormatMs(n.firstMedian) + " → " +
                                         FormatMs(n.lastMedian) + ")"
                                   : "–");
    nicks.addRow(cells);
  }

  out += "\nLäufe\n" + runs.render();
  out += "\nNicknames\n" + nicks.render();
  out += FormatOnsetShare(summary.onsets);
  out +=
      "\nVers. Versuche, Treff. Treffer, geh. Haltemuster gehalten (weder Treffer noch Fehler).\n"
      "Fehler: früh zu früh losgelassen, Pedal falsches Pedal, verp. nicht innerhalb 999 ms, gebr. Halten\n"
      "gebrochen. Antiz. Treffer unter 100 ms (Antizipationen, in den Zeiten enthalten).\n"
      "Median, Mittel, Std.-Abw. (Stichprobe, n - 1) der Treffer in ms; Median erster → letzter Lauf:\n"
      "Änderung vom ersten zum letzten Lauf mit Treffern.\n";
  return out;
}

}  // namespace report
