/*
 * Turns a command line into one text report and up to two pictures. RunReport() has
 * ParseReportOptions() check the arguments, answers a help request, and refuses a picture path
 * that names an input before reading begins. The files then stream row by row into one Study,
 * whose Summary feeds both the text and the pictures. Messages about lines and files go to err
 * without ending the run; after reading, it fails only if no file was a record or a picture could
 * not be written.
 */
#include "report/report_command.h"

#include <filesystem>
#include <system_error>

#include "record/format/record_format.h"
#include "report/record_reader.h"
#include "report/report_plots.h"
#include "report/statistics.h"
#include "report/text_report.h"
#include "report/utf8_system.h"

namespace report {

std::string ReportUsage() {
  return "Aufruf: ampelwache-report DATEI... [--nickname NAME] [--mit-antizipationen] [--max-ms N]\n"
         "                         [--png BILD.png] [--svg BILD.svg]\n";
}

std::string ReportHelp() {
  return ReportUsage() +
         "\n"
         "Liest Aufzeichnungen von ampelwache --record als eine Studie und zeigt je Lauf und je\n"
         "Nickname (an seiner Station) Versuche, Treffer, Fehler nach Art, Raten je Versuchsart und\n"
         "Median, Mittelwert und Standardabweichung der Treffer in ms, dazu den Anteil der Versuche je\n"
         "Art, wie der Lampenbeginn gestempelt wurde (Spalte onset).\n"
         "\n"
         "Die Zeiten lassen Antizipationen (Treffer unter 100 ms) aus; sie werden getrennt gezählt.\n"
         "\n"
         "  --nickname NAME       nur die Versuche dieses Nicknames, so geschrieben wie bei der Anmeldung\n"
         "                        (ein Leerzeichen steht in der Aufzeichnung als ·)\n"
         "  --mit-antizipationen  nimmt die Treffer unter 100 ms in die Zeiten auf\n"
         "  --max-ms N            lässt Treffer über N ms aus den Zeiten aus (getrennt gezählt)\n"
         "  --png BILD.png        zeichnet Verteilung, Verlauf und Fehleranteile in BILD.png\n"
         "  --svg BILD.svg        dasselbe Bild als SVG\n"
         "  --help                zeigt diesen Text\n"
         "\n"
         "Eine beschädigte Zeile wird mit Datei und Zeilennummer gemeldet und übersprungen; ein Versuch,\n"
         "der mehrmals vorkommt (dieselbe Sitzung oder derselbe Nickname, Lauf und Versuch), zählt einmal.\n"
         "\n"
         "Exit-Codes: 0 in Ordnung, 2 falscher Aufruf, keine Datei lesbar oder Bild nicht schreibbar.\n";
}

// Goes through the arguments once, left to right, and stops at the first error, so a bad option is
// reported even when --help is also given.
tk::Result<ReportOptions> ParseReportOptions(const std::vector<std::string>& args) {
  ReportOptions o;
  bool onlyFiles = false;
  auto twice = [](const std::string& a) { return tk::Error(a + " doppelt angegeben"); };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as file names, as does everything after "--", which
    // lets a file name begin with a dash.
    if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
      o.files.push_back(a);
    } else if (a == "--") {
      onlyFiles = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--mit-antizipationen") {
      if (o.keepAnticipations) return twice(a);
      o.keepAnticipations = true;
    } else if (a == "--nickname" || a == "--png" || a == "--svg" || a == "--max-ms") {
      if (i + 1 >= args.size()) return tk::Error(a + " ohne Wert");
      // The next argument is taken as the value whatever it looks like, even if it starts with a
      // dash; advancing i keeps it from being read again as an option or file.
      const std::string& value = args[++i];
      if (a == "--max-ms") {
        if (o.maxMs) return twice(a);
        // Checked before std::stoul, which would throw on text without digits; at most six digits
        // also keep the number in range. "99" fails the lower limit below, "0250" passes as 250.
        const bool digits =
            !value.empty() && value.size() <= 6 && value.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoul(value) < 100)
          return tk::Error("--max-ms braucht eine ganze Zahl von 100 bis 999999, nicht \"" + value + "\"");
        o.maxMs = std::stoul(value);
        continue;
      }
      // The three text options share one path: slot refers to the chosen option's own field, so a
      // value already there means it was given twice.
      std::optional<std::string>& slot = a == "--png" ? o.png : a == "--svg" ? o.svg : o.nickname;
      if (slot) return twice(a);
      slot = value;
    } else {
      return tk::Error("unbekannte Option " + a);
    }
  }
  // Help needs no file, so only other calls are refused for lacking one.
  if (!o.help && o.files.empty()) return tk::Error("keine Datei angegeben");
  for (const auto& [option, file] : {std::pair{"--png", &o.png}, std::pair{"--svg", &o.svg}}) {
    if (*file && (*file)->empty()) return tk::Error(std::string(option) + " ohne Dateinamen");
  }
  return o;
}

int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const tk::Result<ReportOptions> options = ParseReportOptions(args);
  if (!options) {
    err << "ampelwache-report: " << options.error().what() << "\n" << ReportUsage();
    return kExitUsage;
  }
  if (options->help) {
    out << ReportHelp();
    return kExitOk;
  }

  // A picture must never replace a record it is made from.
  for (const std::optional<std::string>& picture : {options->png, options->svg}) {
    if (!picture) continue;
    for (const std::string& path : options->files) {
      std::error_code ec;
      // Compares the files themselves, not the spelling, so "a.csv" and "./a.csv" match. A picture
      // that does not exist yet sets ec and gives false, which lets the run go on.
      if (std::filesystem::equivalent(Utf8Path(*picture), Utf8Path(path), ec)) {
        err << "ampelwache-report: " << *picture << " ist eine der gelesenen Dateien\n" << ReportUsage();
        return kExitUsage;
      }
    }
  }

  FigureRule rule;
  rule.keepAnticipations = options->keepAnticipations;
  // Reaction times are held in µs: --max-ms 250 becomes 250000. The option's limit of 999999 keeps
  // the product below 2^32.
  if (options->maxMs) rule.maxUs = *options->maxMs * 1000;
  Study study(rule);
  ReportHeading heading;
  heading.nickname = options->nickname;
  // Rows hold the nickname in its stored form, so the typed one is converted once before
  // comparing; the heading keeps it as typed.
  const std::optional<std::string> stored =
      options->nickname ? std::optional(record_format::NicknameAsStored(*options->nickname)) : std::nullopt;
  for (const std::string& path : options->files) {
    const RecordScan file = ScanRecordFile(path, [&](const TrialRow& row) {
      // The row is only lent for this call, so filtering and adding happen here, while the file is
      // still being read.
      if (!stored || row.nickname == *stored) study.add(row);
    });
    for (const std::string& line : file.skipped) err << line << "\n";
    // A problem does not rule the file out: a record whose reading broke off part way has a
    // message here and still counts below.
    if (!file.problem.empty()) err << file.problem << "\n";
    if (!file.isRecord) {
      continue;
    }
    ++heading.files;
    heading.skippedLines += file.skipped.size();
  }
  // One readable record is enough to go on. The test counts files, not trials, so a nickname that
  // matches no row still gets a report.
  if (heading.files == 0) {
    err << "ampelwache-report: keine lesbare Aufzeichnung\n";
    return kExitUsage;
  }

  const Summary summary = study.finish();
  out << FormatReport(summary, heading);
  for (const auto& [picture, kind] :
       {std::pair{options->png, PictureKind::kPng}, std::pair{options->svg, PictureKind::kSvg}}) {
    // The text is already out by now, so a failed picture does not cost the report. PNG comes
    // first, and its failure ends the run before the SVG is tried.
    if (!picture) continue;
    if (tk::Result<void> written = WriteReportPicture(summary, *picture, kind); !written) {
      err << "ampelwache-report: " << *picture << ": " << written.error().what() << "\n";
      return kExitUsage;
    }
  }
  return kExitOk;
}

}  // namespace report
