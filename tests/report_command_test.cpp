// The command as a user runs it: options, exit codes, messages on the error
// stream and the printed tables.
#include "report/report_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_plots.h"
#include "tests/case_name.h"
#include "tests/report_support.h"

namespace {

using report::RunReport;
using report_test::Line;
using report_test::Record;
using report_test::TempDir;

const std::string kRun1 = "2026-12-28 18:00:00.000";
const std::string kRun2 = "2026-12-29 18:00:00.000";
const std::string kJuerg = "J\xC3\x9CRG,";

struct Result {
  int code;
  std::string out, err;
};

Result Invoke(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunReport(args, out, err);
  return {code, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Characters of UTF-8 text, counted here apart from the code under test.
size_t Characters(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c < 0x80 || c >= 0xC0) ? 1 : 0;
  return n;
}

// The line of a table that starts with `start`.
std::string LineStarting(const std::string& text, const std::string& start) {
  for (const std::string& l : Lines(text))
    if (l.rfind(start, 0) == 0) return l;
  return {};
}

// Two players: Anna 250 300 350 (run 1) and 240 (run 2); JÜRG, 400 and an early release.
std::string TwoPlayers() {
  return Record({Line("Anna!", kRun1, 1, "hit", "250000"), Line("Anna!", kRun1, 2, "early"),
                 Line("Anna!", kRun1, 3, "hit", "350000"), Line("Anna!", kRun1, 4, "hold_passed"),
                 Line("Anna!", kRun1, 5, "hit", "300000"), Line("\"" + kJuerg + "\"", kRun2, 1, "hit", "400000"),
                 Line("\"" + kJuerg + "\"", kRun2, 2, "early"), Line("Anna!", kRun2, 1, "hit", "240000")});
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string messagePart;
};

class ReportUsageError : public testing::TestWithParam<UsageCase> {};

TEST_P(ReportUsageError, ExitsWithTwoAndTheUsage) {
  TempDir dir;
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) args.push_back(a == "GOOD" ? dir.write("g.csv", TwoPlayers()) : a);
  const Result r = Invoke(args);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(GetParam().messagePart), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Aufruf: ampelwache-report DATEI... [--nickname NAME] [--mit-antizipationen] [--max-ms N]"),
            std::string::npos);
  EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ReportUsageError,
    testing::Values(UsageCase{"no file", {}, "ampelwache-report: keine Datei angegeben\n"},
                    UsageCase{"unknown option", {"GOOD", "--bogus"}, "ampelwache-report: unbekannte Option --bogus\n"},
                    UsageCase{"png without file", {"GOOD", "--png"}, "--png ohne Wert"},
                    UsageCase{"nickname without name", {"GOOD", "--nickname"}, "--nickname ohne Wert"},
                    UsageCase{"png twice",
                              {"GOOD", "--png", "a.png", "--png", "b.png"},
                              "ampelwache-report: --png doppelt angegeben\n"},
                    UsageCase{"svg without a name",
                              {"GOOD", "--svg", ""},
                              "ampelwache-report: --svg ohne Dateinamen\n"},
                    UsageCase{"png is a record read", {"GOOD", "--png", "GOOD"}, "eine der gelesenen Dateien"},
                    UsageCase{"svg is a record read", {"GOOD", "--svg", "GOOD"}, "eine der gelesenen Dateien"},
                    UsageCase{"max-ms not a number", {"GOOD", "--max-ms", "8e2"}, "--max-ms braucht eine ganze Zahl"},
                    UsageCase{"max-ms under the anticipations", {"GOOD", "--max-ms", "99"}, "von 100 bis 999999"},
                    UsageCase{"max-ms twice", {"GOOD", "--max-ms", "800", "--max-ms", "900"}, "--max-ms doppelt"},
                    UsageCase{"anticipations twice",
                              {"GOOD", "--mit-antizipationen", "--mit-antizipationen"},
                              "--mit-antizipationen doppelt"}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(ReportCommand, HelpNamesTheExitCodes) {
  const Result r = Invoke({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("Aufruf: ampelwache-report", 0), 0u);
  EXPECT_NE(r.out.find("Exit-Codes: 0 in Ordnung, 2 "), std::string::npos) << r.out;
}

TEST(ReportCommand, NoReadableFileExitsWithTwo) {
  TempDir dir;
  const std::string other = dir.write("other.csv", "name,score\r\n");
  const Result r = Invoke({dir.file("missing.csv"), other});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("missing.csv: nicht lesbar"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("other.csv:1: keine Aufzeichnung"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST(ReportCommand, ReportsTheReadableFilesAndNamesTheOthers) {
  TempDir dir;
  const Result r = Invoke({dir.file("missing.csv"), dir.write("good.csv", TwoPlayers())});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.err.find("missing.csv: nicht lesbar"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("1 Datei, 8 Versuche, 3 Läufe"), std::string::npos) << r.out;
}

TEST(ReportCommand, AMalformedLineIsNamedAndTheRestReported) {
  TempDir dir;
  std::string text = TwoPlayers();
  text.insert(report_test::kHeader.size(), "2026-12-28 18:00:59.000,Anna!,oops\r\n");
  const std::string path = dir.write("bad.csv", text);
  const Result r = Invoke({path});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, path + ":2: Zeile übersprungen: 3 Felder statt 10\n");
  EXPECT_NE(r.out.find("8 Versuche, 3 Läufe, 1 Zeile übersprungen"), std::string::npos) << r.out;
}

TEST(ReportCommand, PrintsEachRunsAndEachNicknamesFigures) {
  TempDir dir;
  const Result r = Invoke({dir.write("two.csv", TwoPlayers())});
  ASSERT_EQ(r.code, 0) << r.err;
  // Run columns: trials, hits, held, errors, early, wrong pedal, miss, hold broken,
  // anticipations and their share of the hits, hits in the times, median, mean,
  // standard deviation.
  EXPECT_EQ(Words(LineStarting(r.out, kRun1)),
            (std::vector<std::string>{"2026-12-28", "18:00:00.000", "Anna!", "5", "3", "1", "1", "1", "0", "0", "0",
                                      "0", "0,0", "%", "3", "300,0", "300,0", "50,0"}));
  EXPECT_EQ(Words(LineStarting(r.out, kRun2 + "  " + kJuerg)),
            (std::vector<std::string>{"2026-12-29", "18:00:00.000", kJuerg, "2", "1", "0", "1", "1", "0", "0", "0", "0",
                                      "0,0", "%", "1", "400,0", "400,0", "–"}));
  // Anna's four hits 240 250 300 350: median 275, mean 285; median of run 1 300, of run 2 240.
  const auto anna = Words(LineStarting(r.out, "Anna!  "));
  ASSERT_EQ(anna.size(), 21u) << LineStarting(r.out, "Anna!  ");
  EXPECT_EQ(anna[1], "2");
  EXPECT_EQ(anna[13], "4");
  EXPECT_EQ(anna[14], "275,0");
  EXPECT_EQ(anna[15], "285,0");
  EXPECT_EQ((std::vector<std::string>(anna.begin() + 17, anna.end())),
            (std::vector<std::string>{"-60,0", "(300,0", "→", "240,0)"}));
  // The first line says which hits the times take.
  EXPECT_EQ(Lines(r.out)[0],
            "Ampelwache – Auswertung: 1 Datei, 8 Versuche, 3 Läufe; Zeiten ohne Antizipationen (Treffer unter 100 ms)");
  // One run with hits: no change.
  EXPECT_EQ(Words(LineStarting(r.out, kJuerg + "  ")).back(), "–");
}

// An old record (no onset column) and a new one read together: the share of
// each kind is of the trials that say how their onset was stamped.
TEST(ReportCommand, ReportsTheShareOfEachKindOfOnset) {
  TempDir dir;
  // A run of its own, so none of its trials is one of the old file's.
  const std::string t = "2026-12-30 18:00:59.000,Anna!,2026-12-30 18:00:00.000,";
  const std::string newer = "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average,onset\r\n" + t +
                            "1,1,1200,hit,250000,250,250,flip\r\n" + t + "2,1,1200,hit,260000,260,255,flip\r\n" + t +
                            "3,1,1200,miss,,Fehler,255,copy\r\n" + t + "4,1,1200,early,,Fehler,255,\r\n";
  const Result r = Invoke({dir.write("old.csv", TwoPlayers()), dir.write("new.csv", newer)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // 2 flip, 1 copy of 3; the early release and the old file's 8 trials say nothing.
  EXPECT_EQ(LineStarting(r.out, "Lampenbeginn"),
            "Lampenbeginn gestempelt (onset, 3 Versuche): flip 66,7 %, copy 33,3 %, composed 0,0 %, unsynced 0,0 %");
  EXPECT_EQ(LineStarting(r.out, "ohne Angabe"), "ohne Angabe: 9 (zu früh, oder Aufzeichnung ohne diese Spalte)");
  // Old records alone have nothing to say about it.
  const Result old = Invoke({dir.file("old.csv")});
  EXPECT_EQ(LineStarting(old.out, "Lampenbeginn"), "");
}

// The same record given twice is one study: each trial counts once, and the
// first line says how many were dropped and which rule the times follow.
TEST(ReportCommand, ARecordGivenTwiceCountsOnceAndSaysSo) {
  TempDir dir;
  const std::string record = dir.write("two.csv", TwoPlayers());
  const Result r = Invoke({record, record, "--mit-antizipationen", "--max-ms", "800"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out)[0],
            "Ampelwache – Auswertung: 2 Dateien, 8 Versuche, 3 Läufe, 8 doppelte Versuche nicht gezählt; Zeiten mit "
            "Antizipationen (Treffer unter 100 ms) und ohne Treffer über 800 ms");
  EXPECT_EQ(Words(LineStarting(r.out, kRun1))[3], "5");
}

TEST(ReportCommand, ColumnsStayStraightBesideAnUmlaut) {
  TempDir dir;
  const Result r = Invoke({dir.write("two.csv", TwoPlayers())});
  // The run table's last column is right-aligned: its lines are equally long in characters.
  const std::string header = LineStarting(r.out, "Laufbeginn");
  ASSERT_FALSE(header.empty());
  for (const std::string& start : {kRun1, kRun2 + "  Anna!", kRun2 + "  " + kJuerg}) {
    const std::string line = LineStarting(r.out, start);
    ASSERT_FALSE(line.empty()) << start;
    EXPECT_EQ(Characters(line), Characters(header)) << line;
  }
}

TEST(ReportCommand, NicknameKeepsOnePlayersRows) {
  TempDir dir;
  const Result r = Invoke({dir.write("two.csv", TwoPlayers()), "--nickname", kJuerg});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("2 Versuche, 1 Lauf, nur Nickname \"" + kJuerg + "\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Anna!"), std::string::npos) << r.out;
  EXPECT_FALSE(LineStarting(r.out, kJuerg + "  ").empty());
}

TEST(ReportCommand, ANicknameWithoutRowsReportsNoTrials) {
  TempDir dir;
  const Result r = Invoke({dir.write("two.csv", TwoPlayers()), "--nickname", "J\xC3\x9CRG"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Keine Versuche."), std::string::npos) << r.out;
}

TEST(ReportCommand, APngThatCannotBeWrittenExitsWithTwo) {
  TempDir dir;
  const std::string png = dir.file("no/such/folder/r.png");
  const Result r = Invoke({dir.write("two.csv", TwoPlayers()), "--png", png});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(png + ": nicht schreibbar: den Ordner " + dir.file("no/such/folder") + " gibt es nicht"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(png + ".part"));
}

TEST(ReportCommand, ThePngNeverReplacesARecord) {
  TempDir dir;
  const std::string record = dir.write("two.csv", TwoPlayers());
  const Result r = Invoke({record, "--png", dir.file("./two.csv")});
  EXPECT_EQ(r.code, 2);
  std::ifstream in(record, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, TwoPlayers());
}

}  // namespace

namespace {

// The README quotes report/examples/report.txt as the tool's output on
// report/examples/record.csv; it must stay exactly that.
TEST(ReportExample, TheCommittedReportIsTheToolsOutput) {
  const std::string dir = std::string(AMPELWACHE_SOURCE_DIR) + "/report/examples/";
  std::ifstream in(dir + "report.txt", std::ios::binary);
  const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Result r = Invoke({dir + "record.csv"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, committed);
}

}  // namespace
