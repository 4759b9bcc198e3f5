#include "report/record_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "report/csv_line.h"
#include "report/utf8_system.h"

namespace report {
namespace {

constexpr size_t kColumnsWithoutOnset = 10;

std::optional<unsigned long> ParseUnsigned(std::string_view s, unsigned long max) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  unsigned long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

// YYYY-MM-DD HH:MM:SS.mmm with each part in its range.
bool IsStamp(std::string_view s) {
  if (s.size() != 23) return false;
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd.ddd";
  for (size_t i = 0; i < s.size(); ++i) {
    if (kShape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != kShape[i]) return false;
  }
  auto num = [&](size_t at, size_t len) { return *ParseUnsigned(s.substr(at, len), 9999); };
  const unsigned long month = num(5, 2), day = num(8, 2), hour = num(11, 2), minute = num(14, 2),
                      second = num(17, 2);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second < 61;
}

// The reason a line's fields are not a trial, or empty if they are one.
// columns is what the file's header names.
std::string ReadTrial(const std::vector<std::string>& f, size_t columns, TrialRow& row) {
  if (f.size() != columns) return std::to_string(f.size()) + " Felder statt " + std::to_string(columns);
  if (!IsStamp(f[0])) return "Zeit \"" + f[0] + "\" ist nicht JJJJ-MM-TT hh:mm:ss.mmm";
  if (f[1].empty()) return "Nickname leer";
  if (!IsValidUtf8(f[1])) return "Nickname ist kein gültiges UTF-8";
  if (!IsStamp(f[2])) return "Laufbeginn \"" + f[2] + "\" ist nicht JJJJ-MM-TT hh:mm:ss.mmm";
  const auto trial = ParseUnsigned(f[3], 4000000000UL);
  if (!trial || *trial == 0) return "Versuchsnummer \"" + f[3] + "\" ist keine Zahl ab 1";
  const auto pattern = ParseUnsigned(f[4], 7);
  if (!pattern || *pattern == 0) return "Muster \"" + f[4] + "\" ist nicht 1 bis 7";
  const auto wait = ParseUnsigned(f[5], 4000000000UL);
  if (!wait) return "Wartezeit \"" + f[5] + "\" ist keine ganze Zahl";
  const auto outcome = OutcomeFromWord(f[6]);
  if (!outcome) return "unbekanntes Ergebnis \"" + f[6] + "\"";
  std::optional<unsigned long> reaction;
  if (*outcome == Outcome::kHit) {
    reaction = ParseUnsigned(f[7], 4000000000UL);
    if (!reaction) return "Treffer ohne Reaktionszeit in µs";
  } else if (!f[7].empty()) {
    return "Reaktionszeit bei \"" + f[6] + "\" (nur Treffer haben eine)";
  }
  if (f[8].empty()) return "Anzeige leer";
  if (!IsValidUtf8(f[8])) return "Anzeige ist kein gültiges UTF-8";
  const auto average = ParseUnsigned(f[9], 4000000000UL);
  if (!average) return "Durchschnitt \"" + f[9] + "\" ist keine ganze Zahl";
  std::optional<Onset> onset;
  if (columns > kColumnsWithoutOnset) {
    const std::string& word = f[kColumnsWithoutOnset];
    if (*outcome == Outcome::kEarly) {
      if (!word.empty()) return "Beginn \"" + word + "\" bei \"early\" (zu früh hat keinen)";
    } else {
      onset = OnsetFromWord(word);
      if (!onset) return "unbekannter Beginn \"" + word + "\"";
    }
  }

  row.time = f[0];
  row.nickname = f[1];
  row.run = f[2];
  row.trial = static_cast<unsigned>(*trial);
  row.pattern = static_cast<int>(*pattern);
  row.waitMs = static_cast<unsigned>(*wait);
  row.outcome = *outcome;
  row.reactionUs = reaction;
  row.shown = f[8];
  row.average = *average;
  row.onset = onset;
  return {};
}

}  // namespace

RecordFile ParseRecord(std::string_view content, const std::string& name) {
  RecordFile file;
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::vector<std::string> fields;
  std::string error;
  size_t lineNo = 0;
  size_t at = 0;
  size_t columns = 0;
  while (at < content.size()) {
    ++lineNo;
    const size_t end = content.find('\n', at);
    const bool ended = end != std::string_view::npos;
    std::string_view line = content.substr(at, ended ? end - at : std::string_view::npos);
    at = ended ? end + 1 : content.size();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto skip = [&](const std::string& why) {
      file.skipped.push_back(name + ":" + std::to_string(lineNo) + ": Zeile übersprungen: " + why);
    };

    if (lineNo == 1) {
      if (line == kRecordHeader) {
        columns = kColumnsWithoutOnset + 1;
      } else if (line == kRecordHeaderWithoutOnset) {
        columns = kColumnsWithoutOnset;
      } else {
        file.problem = name + ":1: keine Aufzeichnung (erwartet wird die Kopfzeile " +
                       std::string(kRecordHeader) + ")";
        return file;
      }
      file.isRecord = true;
      continue;
    }
    if (!ended) {
      // The recorder ends every line; a line without an end was cut off.
      skip("kein Zeilenende, die Zeile ist abgeschnitten");
      continue;
    }
    if (line.empty()) {
      skip("leere Zeile");
      continue;
    }
    if (!SplitCsvLine(line, fields, error)) {
      skip(error);
      continue;
    }
    TrialRow row;
    const std::string why = ReadTrial(fields, columns, row);
    if (!why.empty()) {
      skip(why);
      continue;
    }
    file.rows.push_back(std::move(row));
  }
  if (lineNo == 0) file.problem = name + ": leer, keine Aufzeichnung";
  return file;
}

RecordFile ReadRecordFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(Utf8Path(path), ec)) {
    RecordFile file;
    file.problem = path + ": ist ein Ordner, keine Aufzeichnung";
    return file;
  }
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) {
    RecordFile file;
    file.problem = path + ": nicht lesbar (" + std::strerror(errno) + ")";
    return file;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    RecordFile file;
    file.problem = path + ": Lesefehler";
    return file;
  }
  return ParseRecord(content.str(), path);
}

}  // namespace report
