#include "report/record_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "record/format/csv_line.h"
#include "record/format/record_format.h"
#include "report/utf8_system.h"

namespace report {
namespace {

using record_format::IsValidUtf8;
using record_format::SplitCsvLine;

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
  const unsigned long month = num(5, 2), day = num(8, 2), hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second < 61;
}

// The columns the report reads, in the order of record_format::kColumns.
enum Column : size_t { kTime, kNickname, kRun, kTrial, kPattern, kWait, kOutcome, kReaction, kShown, kAverage, kKnown };
static_assert(kKnown == record_format::kFirstColumns);

// Where a file's header put each column the report reads.
struct Layout {
  size_t columns = 0;  // fields a line must have
  std::array<size_t, kKnown> at{};
  // Columns later records have; none in older ones.
  std::optional<size_t> onset, released, errorUs, lampsShown, version, station, utcOffset, session;
};

std::optional<size_t> Find(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

// The layout a header line gives, or the reason it is no record's header.
tk::Result<Layout> ReadHeader(std::string_view line) {
  std::vector<std::string> names;
  if (tk::Result<void> split = SplitCsvLine(line, names); !split) return split.error();
  Layout layout;
  layout.columns = names.size();
  for (size_t c = 0; c < kKnown; ++c) {
    size_t found = names.size();
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] != record_format::kColumns[c]) continue;
      if (found != names.size()) return tk::Error("Spalte " + names[i] + " doppelt in der Kopfzeile");
      found = i;
    }
    if (found == names.size())
      return tk::Error("in der Kopfzeile fehlt die Spalte " + std::string(record_format::kColumns[c]));
    layout.at[c] = found;
  }
  layout.onset = Find(names, "onset");
  layout.released = Find(names, "released");
  layout.errorUs = Find(names, "error_us");
  layout.lampsShown = Find(names, "lamps_shown");
  layout.version = Find(names, "version");
  layout.station = Find(names, "station");
  layout.utcOffset = Find(names, "utc_offset");
  layout.session = Find(names, "session");
  return layout;
}

// A line that names columns rather than holding a trial: its first field is
// the first column's name, which no trial's time can be.
bool IsHeader(const std::vector<std::string>& fields) {
  return !fields.empty() && fields[0] == record_format::kColumns[0];
}

// The trial a line's fields hold, into `row`, or the reason they are none.
tk::Result<void> ReadTrial(const std::vector<std::string>& fields, const Layout& layout, TrialRow& row) {
  if (fields.size() != layout.columns)
    return tk::Error(std::to_string(fields.size()) + " Felder statt " + std::to_string(layout.columns));
  auto f = [&](Column c) -> const std::string& { return fields[layout.at[c]]; };
  if (!IsStamp(f(kTime))) return tk::Error("Zeit \"" + f(kTime) + "\" ist nicht JJJJ-MM-TT hh:mm:ss.mmm");
  if (f(kNickname).empty()) return tk::Error("Nickname leer");
  if (!IsValidUtf8(f(kNickname))) return tk::Error("Nickname ist kein gültiges UTF-8");
  if (!IsStamp(f(kRun))) return tk::Error("Laufbeginn \"" + f(kRun) + "\" ist nicht JJJJ-MM-TT hh:mm:ss.mmm");
  const auto trial = ParseUnsigned(f(kTrial), 4000000000UL);
  if (!trial || *trial == 0) return tk::Error("Versuchsnummer \"" + f(kTrial) + "\" ist keine Zahl ab 1");
  const auto pattern = ParseUnsigned(f(kPattern), 7);
  if (!pattern || *pattern == 0) return tk::Error("Muster \"" + f(kPattern) + "\" ist nicht 1 bis 7");
  const auto wait = ParseUnsigned(f(kWait), 4000000000UL);
  if (!wait) return tk::Error("Wartezeit \"" + f(kWait) + "\" ist keine ganze Zahl");
  const auto outcome = OutcomeFromWord(f(kOutcome));
  if (!outcome) return tk::Error("unbekanntes Ergebnis \"" + f(kOutcome) + "\"");
  std::optional<unsigned long> reaction;
  if (*outcome == Outcome::kHit) {
    if (f(kReaction).empty()) return tk::Error("Treffer ohne Reaktionszeit in µs");
    reaction = ParseUnsigned(f(kReaction), 4000000000UL);
    if (!reaction)
      return tk::Error("Reaktionszeit \"" + f(kReaction) + "\" ist keine ganze Zahl von 0 bis 4000000000 µs");
  } else if (!f(kReaction).empty()) {
    return tk::Error("Reaktionszeit bei \"" + f(kOutcome) + "\" (nur Treffer haben eine)");
  }
  if (f(kShown).empty()) return tk::Error("Anzeige leer");
  if (!IsValidUtf8(f(kShown))) return tk::Error("Anzeige ist kein gültiges UTF-8");
  const auto average = ParseUnsigned(f(kAverage), 4000000000UL);
  if (!average) return tk::Error("Durchschnitt \"" + f(kAverage) + "\" ist keine ganze Zahl");
  std::optional<Onset> onset;
  if (layout.onset) {
    const std::string& word = fields[*layout.onset];
    if (*outcome == Outcome::kEarly) {
      if (!word.empty()) return tk::Error("Beginn \"" + word + "\" bei \"early\" (zu früh hat keinen)");
    } else {
      onset = OnsetFromWord(word);
      if (!onset) return tk::Error("unbekannter Beginn \"" + word + "\"");
    }
  }

  // Assigned into the row's own strings, which keep their room from line to line.
  row.time = f(kTime);
  row.nickname = f(kNickname);
  row.run = f(kRun);
  row.trial = static_cast<unsigned>(*trial);
  row.pattern = static_cast<int>(*pattern);
  row.waitMs = static_cast<unsigned>(*wait);
  row.outcome = *outcome;
  row.reactionUs = reaction;
  row.shown = f(kShown);
  row.average = *average;
  row.onset = onset;
  auto text = [&](const std::optional<size_t>& at, std::string& into) {
    if (at) {
      into = fields[*at];
    } else {
      into.clear();
    }
  };
  text(layout.released, row.released);
  if (row.released != "" && row.released != "L" && row.released != "R" && row.released != "LR")
    return tk::Error("losgelassen \"" + row.released + "\" ist nicht L, R, LR oder leer");
  row.errorUs.reset();
  if (layout.errorUs && !fields[*layout.errorUs].empty()) {
    row.errorUs = ParseUnsigned(fields[*layout.errorUs], 4000000000UL);
    if (!row.errorUs) return tk::Error("Fehlerzeit \"" + fields[*layout.errorUs] + "\" ist keine ganze Zahl in µs");
  }
  row.lampsShown.reset();
  if (layout.lampsShown && !fields[*layout.lampsShown].empty()) {
    const std::string& shown = fields[*layout.lampsShown];
    if (shown != record_format::kYes && shown != record_format::kNo)
      return tk::Error("Lampen gezeigt \"" + shown + "\" ist nicht yes oder no");
    row.lampsShown = shown == record_format::kYes;
  }
  text(layout.version, row.version);
  text(layout.station, row.station);
  if (!IsValidUtf8(row.station)) return tk::Error("Station ist kein gültiges UTF-8");
  text(layout.utcOffset, row.utcOffset);
  text(layout.session, row.session);
  if (!IsValidUtf8(row.session)) return tk::Error("Sitzung ist kein gültiges UTF-8");
  return {};
}

enum class Got { kLine, kTooLong, kEnd };

// The next line into `buffer`, without its line feed, never longer than the
// buffer. `ended` tells whether the line had its line feed. After kTooLong
// the rest of the line is still unread.
Got NextLine(std::istream& in, std::vector<char>& buffer, std::string_view& line, bool& ended) {
  in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const auto n = static_cast<size_t>(in.gcount());
  if (in.bad()) return Got::kEnd;
  if (in.eof()) {
    if (n == 0) return Got::kEnd;
    ended = false;
    line = std::string_view(buffer.data(), n);
    return Got::kLine;
  }
  if (in.fail()) {  // the buffer filled before the line's end
    in.clear();
    return Got::kTooLong;
  }
  ended = true;
  line = std::string_view(buffer.data(), n - 1);  // gcount counted the line feed
  return Got::kLine;
}

// How far past the limit a line is passed over to find its end. A file of no
// line ends (or /dev/zero) is given up there rather than read for ever.
constexpr size_t kLongestSkip = size_t{64} << 20;

// Passes over the rest of a line; false if no line end came within kLongestSkip.
bool PassOverLine(std::istream& in) {
  std::streambuf& source = *in.rdbuf();
  for (size_t passed = 0; passed < kLongestSkip; ++passed) {
    const int c = source.sbumpc();
    if (c == '\n') return true;
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return true;
    }
  }
  return false;
}

// Why a file could not be opened, in German.
std::string ReadFailure(int error) {
  switch (error) {
    case ENOENT: return "die Datei gibt es nicht";
    case ENOTDIR: return "ein Teil des Pfads ist kein Ordner";
    case EACCES:
    case EPERM: return "keine Leserechte";
    default: return std::strerror(error);
  }
}

}  // namespace

RecordScan ScanRecord(std::istream& in, const std::string& name, const TrialSink& sink) {
  RecordScan scan;
  std::optional<Layout> layout;
  std::vector<std::string> fields;
  // A line and its CR (and a byte-order mark on the first).
  std::vector<char> buffer(kLongestLine + 5);
  std::string_view line;
  bool ended = false;
  TrialRow row;
  size_t lineNo = 0;
  for (Got got; (got = NextLine(in, buffer, line, ended)) != Got::kEnd;) {
    ++lineNo;
    auto skip = [&](const std::string& why) {
      scan.skipped.push_back(name + ":" + std::to_string(lineNo) + ": Zeile übersprungen: " + why);
    };
    if (got == Got::kLine) {
      if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (got == Got::kTooLong || line.size() > kLongestLine) {
      // Nothing the recorder writes comes near this, and a line is never
      // read into memory whole.
      if (lineNo == 1) {
        scan.problem =
            name + ":1: keine Aufzeichnung (die erste Zeile ist länger als " + std::to_string(kLongestLine) + " Bytes)";
        return scan;
      }
      skip("länger als " + std::to_string(kLongestLine) + " Bytes");
      if (got == Got::kTooLong && !PassOverLine(in)) {
        // One line, one message: what became of the rest is said with it.
        scan.skipped.back() += "; kein Zeilenende nach " + std::to_string(kLongestSkip >> 20) +
                               " MiB, der Rest der Datei wird nicht gelesen";
        break;
      }
      continue;
    }

    if (lineNo == 1) {
      tk::Result<Layout> header = ReadHeader(line);
      if (!header) {
        scan.problem = name + ":1: keine Aufzeichnung (" + header.error().what() +
                       "; erwartet wird eine Kopfzeile wie " + record_format::HeaderLine() + ")";
        return scan;
      }
      layout = std::move(header).value();
      scan.isRecord = true;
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
    if (tk::Result<void> split = SplitCsvLine(line, fields); !split) {
      skip(split.error().what());
      continue;
    }
    if (IsHeader(fields)) {
      // Records joined end to end (cat a.csv b.csv): what follows is read by
      // this header's columns, which may be another program version's.
      tk::Result<Layout> next = ReadHeader(line);
      if (!next) {
        skip("eine weitere Kopfzeile, aber keine gültige (" + std::string(next.error().what()) + ")");
        continue;
      }
      layout = std::move(next).value();
      skip("eine weitere Kopfzeile (aneinandergehängte Aufzeichnungen); die Zeilen danach werden nach ihr gelesen");
      continue;
    }
    if (tk::Result<void> read = ReadTrial(fields, *layout, row); !read) {
      skip(read.error().what());
      continue;
    }
    sink(row);
  }
  if (in.bad()) {
    // The trials before the fault were given and count; the file says so.
    scan.problem = scan.isRecord ? name + ": Lesefehler nach Zeile " + std::to_string(lineNo) +
                                       ", der Rest der Datei fehlt in der Auswertung"
                                 : name + ": Lesefehler";
  } else if (lineNo == 0) {
    scan.problem = name + ": leer, keine Aufzeichnung";
  }
  return scan;
}

RecordScan ScanRecordFile(const std::string& path, const TrialSink& sink) {
  std::error_code ec;
  if (std::filesystem::is_directory(Utf8Path(path), ec)) {
    RecordScan scan;
    scan.problem = path + ": ist ein Ordner, keine Aufzeichnung";
    return scan;
  }
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) {
    RecordScan scan;
    scan.problem = path + ": nicht lesbar (" + ReadFailure(errno) + ")";
    return scan;
  }
  return ScanRecord(in, path, sink);
}

namespace {
RecordFile Keeping(const std::function<RecordScan(const TrialSink&)>& scan) {
  RecordFile file;
  static_cast<RecordScan&>(file) = scan([&file](const TrialRow& row) { file.rows.push_back(row); });
  if (!file.isRecord) file.rows.clear();
  return file;
}
}  // namespace

RecordFile ParseRecord(std::string_view content, const std::string& name) {
  std::istringstream in{std::string(content)};
  return Keeping([&](const TrialSink& sink) { return ScanRecord(in, name, sink); });
}

RecordFile ReadRecordFile(const std::string& path) {
  return Keeping([&](const TrialSink& sink) { return ScanRecordFile(path, sink); });
}

}  // namespace report
