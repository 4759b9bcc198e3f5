// Reading record files: good lines become trials, a damaged line is named by
// file and line and skipped while the lines after it still count, and a file
// that is not a record is refused as a whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "report/record_reader.h"
#include "tests/case_name.h"
#include "tests/report_support.h"

namespace {

using report::Outcome;
using report::ParseRecord;
using report::ReadRecordFile;
using report_test::Line;
using report_test::Record;

const std::string kRun = "2026-12-31 10:00:00.000";
const std::string kTime = "2026-12-31 10:00:59.000";

TEST(RecordReader, ReadsEveryColumnOfALine) {
  const auto file = ParseRecord(
      Record({"2026-12-31 10:00:03.250,\"J\xC3\x9CRG,\",2026-12-31 10:00:00.000,7,2,3411,hit,287654,287,421\r\n",
              "2026-12-31 10:00:09.001,\"a \"\"b\"\"\",2026-12-31 10:00:00.000,8,6,100,hold_passed,,- - -,421\r\n"}),
      "r.csv");
  ASSERT_TRUE(file.isRecord) << file.problem;
  EXPECT_TRUE(file.skipped.empty());
  ASSERT_EQ(file.rows.size(), 2u);
  const report::TrialRow& r = file.rows[0];
  EXPECT_EQ(r.time, "2026-12-31 10:00:03.250");
  EXPECT_EQ(r.nickname, "J\xC3\x9CRG,");
  EXPECT_EQ(r.run, kRun);
  EXPECT_EQ(r.trial, 7u);
  EXPECT_EQ(r.pattern, 2);
  EXPECT_EQ(r.waitMs, 3411u);
  EXPECT_EQ(r.outcome, Outcome::kHit);
  EXPECT_EQ(r.reactionUs, 287654ul);
  EXPECT_EQ(r.shown, "287");
  EXPECT_EQ(r.average, 421ul);
  EXPECT_EQ(file.rows[1].nickname, "a \"b\"");
  EXPECT_EQ(file.rows[1].outcome, Outcome::kHoldPassed);
  EXPECT_FALSE(file.rows[1].reactionUs.has_value());
  EXPECT_EQ(file.rows[1].shown, "- - -");
}

TEST(RecordReader, SkipsADamagedLineNamingFileAndLineAndReadsOn) {
  const auto file = ParseRecord(Record({Line("Anna!", kRun, 1, "hit", "250000"), "this is no record line\r\n",
                                        Line("Anna!", kRun, 2, "early"),
                                        kTime + ",Anna!," + kRun + ",3,1,1200,hit,,,500\r\n",
                                        Line("Anna!", kRun, 4, "miss")}),
                                "/data/anna.csv");
  ASSERT_TRUE(file.isRecord);
  ASSERT_EQ(file.rows.size(), 3u);
  EXPECT_EQ(file.rows[2].trial, 4u);
  ASSERT_EQ(file.skipped.size(), 2u);
  EXPECT_EQ(file.skipped[0].rfind("/data/anna.csv:3: ", 0), 0u) << file.skipped[0];
  EXPECT_NE(file.skipped[0].find("1 Felder statt 10"), std::string::npos) << file.skipped[0];
  EXPECT_EQ(file.skipped[1].rfind("/data/anna.csv:5: ", 0), 0u) << file.skipped[1];
  EXPECT_NE(file.skipped[1].find("Treffer ohne Reaktionszeit"), std::string::npos) << file.skipped[1];
}

TEST(RecordReader, AnUnclosedQuoteSpoilsOnlyItsOwnLine) {
  const auto file = ParseRecord(Record({"2026-12-31 10:00:59.000,\"Anna!," + kRun + ",1,1,1200,early,,Fehler,500\r\n",
                                        Line("Anna!", kRun, 2, "hit", "300000")}),
                                "q.csv");
  ASSERT_EQ(file.rows.size(), 1u);
  EXPECT_EQ(file.rows[0].trial, 2u);
  ASSERT_EQ(file.skipped.size(), 1u);
  EXPECT_EQ(file.skipped[0].rfind("q.csv:2: ", 0), 0u) << file.skipped[0];
}

TEST(RecordReader, ALastLineWithoutLineEndIsCutOff) {
  std::string text = Record({Line("Anna!", kRun, 1, "hit", "250000"), Line("Anna!", kRun, 2, "hit", "260000")});
  text.resize(text.size() - 5);  // "...260000,260,5" without "00\r\n"
  const auto file = ParseRecord(text, "cut.csv");
  ASSERT_EQ(file.rows.size(), 1u);
  ASSERT_EQ(file.skipped.size(), 1u);
  EXPECT_EQ(file.skipped[0].rfind("cut.csv:3: ", 0), 0u);
  EXPECT_NE(file.skipped[0].find("abgeschnitten"), std::string::npos);
}

TEST(RecordReader, AcceptsBareLineFeeds) {
  std::string text = Record({Line("Anna!", kRun, 1, "hit", "250000"), Line("Anna!", kRun, 2, "miss")});
  std::string bare;
  for (char c : text)
    if (c != '\r') bare += c;
  const auto file = ParseRecord(bare, "lf.csv");
  EXPECT_TRUE(file.skipped.empty());
  EXPECT_EQ(file.rows.size(), 2u);
}

struct FieldFault {
  const char* name;
  std::string line;
  std::string reasonPart;
};

class RecordFieldFault : public testing::TestWithParam<FieldFault> {};

TEST_P(RecordFieldFault, SkipsTheLineWithItsReason) {
  const auto file = ParseRecord(Record({GetParam().line + "\r\n", Line("Anna!", kRun, 9, "miss")}), "f.csv");
  ASSERT_EQ(file.rows.size(), 1u) << "the good line after it still counts";
  ASSERT_EQ(file.skipped.size(), 1u);
  EXPECT_EQ(file.skipped[0].rfind("f.csv:2: ", 0), 0u) << file.skipped[0];
  EXPECT_NE(file.skipped[0].find(GetParam().reasonPart), std::string::npos) << file.skipped[0];
}

const std::string kGoodTail = ",Anna!," + kRun + ",1,1,1200,";

INSTANTIATE_TEST_SUITE_P(
    Columns, RecordFieldFault,
    testing::Values(
        FieldFault{"eleven fields", kTime + kGoodTail + "hit,250000,250,500,x", "11 Felder"},
        FieldFault{"time without milliseconds", "2026-12-31 10:00:59" + kGoodTail + "miss,,Fehler,500", "Zeit"},
        FieldFault{"month thirteen", "2026-13-31 10:00:59.000" + kGoodTail + "miss,,Fehler,500", "Zeit"},
        FieldFault{"empty nickname", kTime + ",," + kRun + ",1,1,1200,miss,,Fehler,500", "Nickname leer"},
        FieldFault{"nickname in windows 1252", kTime + ",J\xDCRG," + kRun + ",1,1,1200,miss,,Fehler,500",
                   "UTF-8"},
        FieldFault{"run not a stamp", "2026-12-31 10:00:59.000,Anna!,gestern,1,1,1200,miss,,Fehler,500", "Laufbeginn"},
        FieldFault{"trial zero", kTime + ",Anna!," + kRun + ",0,1,1200,miss,,Fehler,500", "Versuchsnummer"},
        FieldFault{"pattern eight", kTime + ",Anna!," + kRun + ",1,8,1200,miss,,Fehler,500", "Muster"},
        FieldFault{"negative wait", kTime + ",Anna!," + kRun + ",1,1,-5,miss,,Fehler,500", "Wartezeit"},
        FieldFault{"unknown outcome", kTime + kGoodTail + "late,,Fehler,500", "unbekanntes Ergebnis"},
        FieldFault{"hit without time", kTime + kGoodTail + "hit,,250,500", "ohne Reaktionszeit"},
        FieldFault{"hit time not a number", kTime + kGoodTail + "hit,25.5,25,500", "ohne Reaktionszeit"},
        FieldFault{"miss with a time", kTime + kGoodTail + "miss,250000,Fehler,500", "nur Treffer"},
        FieldFault{"empty shown", kTime + kGoodTail + "miss,,,500", "Anzeige leer"},
        FieldFault{"average not a number", kTime + kGoodTail + "miss,,Fehler,n/a", "Durchschnitt"},
        FieldFault{"empty line", "", "leere Zeile"}),
    [](const auto& info) { return CaseName(info.param.name); });

// Records written with the onset column: each line says how the lamps' onset
// was stamped, an early release (no onset yet) says nothing.
const std::string kOnsetHeader = std::string(report::kRecordHeader) + "\r\n";

struct OnsetCase {
  const char* name;
  std::string outcomeToOnset;  // the line's fields from the outcome on
  std::optional<report::Onset> onset;
  std::string reasonPart;  // "" when the line is read
};

class RecordOnset : public testing::TestWithParam<OnsetCase> {};

TEST_P(RecordOnset, IsReadOrTheLineSkipped) {
  const OnsetCase& c = GetParam();
  const auto file = ParseRecord(kOnsetHeader + kTime + kGoodTail + c.outcomeToOnset + "\r\n", "o.csv");
  ASSERT_TRUE(file.isRecord) << file.problem;
  if (c.reasonPart.empty()) {
    ASSERT_EQ(file.rows.size(), 1u) << (file.skipped.empty() ? "" : file.skipped[0]);
    EXPECT_EQ(file.rows[0].onset, c.onset);
  } else {
    EXPECT_TRUE(file.rows.empty());
    ASSERT_EQ(file.skipped.size(), 1u);
    EXPECT_NE(file.skipped[0].find(c.reasonPart), std::string::npos) << file.skipped[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordOnset,
    testing::Values(OnsetCase{"flip", "hit,250000,250,500,flip", report::Onset::kFlip, ""},
                    OnsetCase{"copy", "miss,,Fehler,500,copy", report::Onset::kCopy, ""},
                    OnsetCase{"composed", "hit,250000,250,500,composed", report::Onset::kComposed, ""},
                    OnsetCase{"unsynced", "wrong_pedal,,Fehler,500,unsynced", report::Onset::kUnsynced, ""},
                    OnsetCase{"early without onset", "early,,Fehler,500,", std::nullopt, ""},
                    OnsetCase{"early with an onset", "early,,Fehler,500,flip", std::nullopt, "zu früh"},
                    OnsetCase{"unknown word", "hit,250000,250,500,vsync", std::nullopt, "unbekannter Beginn"},
                    OnsetCase{"hit without onset", "hit,250000,250,500,", std::nullopt, "unbekannter Beginn"},
                    OnsetCase{"old line under the new header", "hit,250000,250,500", std::nullopt,
                              "10 Felder statt 11"}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(RecordReader, OldRecordsWithoutTheOnsetColumnAreRead) {
  const auto file = ParseRecord(Record({Line("Anna!", kRun, 1, "hit", "250000")}), "old.csv");
  ASSERT_TRUE(file.isRecord) << file.problem;
  ASSERT_EQ(file.rows.size(), 1u);
  EXPECT_FALSE(file.rows[0].onset.has_value());
  // An onset field is one too many there.
  const auto extra = ParseRecord(Record({kTime + kGoodTail + "hit,250000,250,500,flip\r\n"}), "old.csv");
  ASSERT_EQ(extra.skipped.size(), 1u);
  EXPECT_NE(extra.skipped[0].find("11 Felder statt 10"), std::string::npos) << extra.skipped[0];
}

TEST(RecordReader, RefusesAFileWithoutTheHeader) {
  for (const std::string& text :
       {std::string("name,score\r\nAnna,3\r\n"), Line("Anna!", kRun, 1, "miss"), std::string("")}) {
    const auto file = ParseRecord(text, "other.csv");
    EXPECT_FALSE(file.isRecord) << text;
    EXPECT_TRUE(file.rows.empty());
    EXPECT_NE(file.problem.find("other.csv"), std::string::npos) << file.problem;
  }
}

TEST(RecordReader, AHeaderAloneIsAnEmptyRecord) {
  const auto file = ParseRecord(report_test::kHeader, "h.csv");
  EXPECT_TRUE(file.isRecord);
  EXPECT_TRUE(file.rows.empty());
  EXPECT_TRUE(file.skipped.empty());
}

TEST(RecordReader, NamesAFileItCannotRead) {
  report_test::TempDir dir;
  const auto missing = ReadRecordFile(dir.file("missing.csv"));
  EXPECT_FALSE(missing.isRecord);
  EXPECT_NE(missing.problem.find("missing.csv: nicht lesbar"), std::string::npos) << missing.problem;
  const auto folder = ReadRecordFile(dir.file(""));
  EXPECT_FALSE(folder.isRecord);
  EXPECT_NE(folder.problem.find("Ordner"), std::string::npos) << folder.problem;
  const auto good = ReadRecordFile(dir.write("good.csv", Record({Line("Anna!", kRun, 1, "miss")})));
  EXPECT_TRUE(good.isRecord);
  EXPECT_EQ(good.rows.size(), 1u);
}

}  // namespace
