#include "report/report_command.h"

#include <filesystem>
#include <system_error>

#include "report/record_reader.h"
#include "report/report_plots.h"
#include "report/statistics.h"
#include "report/text_report.h"
#include "report/utf8_system.h"

namespace report {

std::string ReportUsage() { return "usage: ampelwache-report FILE... [--nickname NAME] [--png OUT.png]\n"; }

std::string ReportHelp() {
  return ReportUsage() +
         "\n"
         "Liest Aufzeichnungen von ampelwache --record und zeigt je Lauf und je Nickname\n"
         "Versuche, Treffer, Fehler nach Art, Antizipationen (Treffer unter 100 ms) und\n"
         "Median, Mittelwert und Standardabweichung der Treffer in ms, dazu den Anteil der\n"
         "Versuche je Art, wie der Lampenbeginn gestempelt wurde (Spalte onset).\n"
         "\n"
         "  --nickname NAME  nur die Versuche dieses Nicknames (genau so geschrieben)\n"
         "  --png OUT.png    zeichnet Verteilung, Verlauf und Fehleranteile in OUT.png\n"
         "  --help           zeigt diesen Text\n"
         "\n"
         "Eine beschädigte Zeile wird mit Datei und Zeilennummer gemeldet und übersprungen.\n"
         "\n"
         "Exit-Codes: 0 in Ordnung, 2 falscher Aufruf, keine Datei lesbar oder PNG nicht schreibbar.\n";
}

std::optional<ReportOptions> ParseReportOptions(const std::vector<std::string>& args, std::string& error) {
  ReportOptions o;
  bool onlyFiles = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
      o.files.push_back(a);
    } else if (a == "--") {
      onlyFiles = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--nickname" || a == "--png") {
      if (i + 1 >= args.size()) {
        error = a + " ohne Wert";
        return std::nullopt;
      }
      std::optional<std::string>& slot = a == "--png" ? o.png : o.nickname;
      if (slot) {
        error = a + " doppelt angegeben";
        return std::nullopt;
      }
      slot = args[++i];
    } else {
      error = "unbekannte Option " + a;
      return std::nullopt;
    }
  }
  if (!o.help && o.files.empty()) {
    error = "keine Datei angegeben";
    return std::nullopt;
  }
  if (o.png && o.png->empty()) {
    error = "--png ohne Dateinamen";
    return std::nullopt;
  }
  return o;
}

int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<ReportOptions> options = ParseReportOptions(args, error);
  if (!options) {
    err << "ampelwache-report: " << error << "\n" << ReportUsage();
    return kExitUsage;
  }
  if (options->help) {
    out << ReportHelp();
    return kExitOk;
  }

  // The picture must never replace a record it is made from.
  if (options->png) {
    for (const std::string& path : options->files) {
      std::error_code ec;
      if (std::filesystem::equivalent(Utf8Path(*options->png), Utf8Path(path), ec)) {
        err << "ampelwache-report: " << *options->png << " ist eine der gelesenen Dateien\n" << ReportUsage();
        return kExitUsage;
      }
    }
  }

  std::vector<TrialRow> rows;
  ReportHeading heading;
  heading.nickname = options->nickname;
  for (const std::string& path : options->files) {
    RecordFile file = ReadRecordFile(path);
    if (!file.isRecord) {
      err << file.problem << "\n";
      continue;
    }
    ++heading.files;
    for (const std::string& line : file.skipped) err << line << "\n";
    heading.skippedLines += file.skipped.size();
    for (TrialRow& row : file.rows) rows.push_back(std::move(row));
  }
  if (heading.files == 0) {
    err << "ampelwache-report: keine lesbare Aufzeichnung\n";
    return kExitUsage;
  }
  if (options->nickname) rows = KeepNickname(rows, *options->nickname);

  const Summary summary = Summarize(rows);
  out << FormatReport(summary, heading);
  if (options->png) {
    if (!WriteReportPng(summary, *options->png, error)) {
      err << "ampelwache-report: " << *options->png << ": " << error << "\n";
      return kExitUsage;
    }
  }
  return kExitOk;
}

}  // namespace report
