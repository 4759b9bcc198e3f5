// Reading record files: good lines become trials, a damaged line is named by
// file and line and skipped while the lines after it still count, and a file
// that is not a record is refused as a whole.
#include <gtest/gtest.h>

#include <istream>
#include <streambuf>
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

// The first test compares this with a run start written out in its literal lines, so the two must
// change together.
const std::string kRun = "2026-12-31 10:00:00.000";

// A stream of `head`, then zero bytes without end.
class Endless : public std::streambuf {
 public:
  // The get area is set to head_'s own memory, so the stream hands out the head first and calls
  // underflow only when it is used up. The pointers refer to this object's strings, which must
  // therefore stay in place while a stream reads from them.
  explicit Endless(std::string head) : head_(std::move(head)), zeros_(4096, '\0') {
    setg(head_.data(), head_.data(), head_.data() + head_.size());
  }

 protected:
  // The same 4096 zeros are offered again at each call and end of file is never returned, so a
  // reader stops only by a limit of its own. The character is returned without being consumed, as
  // underflow requires.
  int_type underflow() override {
    setg(zeros_.data(), zeros_.data(), zeros_.data() + zeros_.size());
    return traits_type::to_int_type(zeros_[0]);
  }

 private:
  std::string head_;
  std::string zeros_;
};
const std::string kTime = "2026-12-31 10:00:59.000";

// The two lines cover the quoted forms of a nickname, a comma inside and doubled quotes, and an
// outcome with and without a reaction time.
TEST(RecordReader, ReadsEveryColumnOfALine) {
  const auto file = ParseRecord(
      Record({"2026-12-31 10:00:03.250,\"J\xC3\x9CRG,\",2026-12-31 10:00:00.000,7,2,3411,hit,287654,287,421\r\n",
              "2026-12-31 10:00:09.001,\"a \"\"b\"\"\",2026-12-31 10:00:00.000,8,6,100,hold_passed,,- - -,421\r\n"}),
      "r.csv");
  ASSERT_TRUE(file.isRecord) << file.problem;
  EXPECT_TRUE(file.skipped.empty());
  // An ASSERT, because the rows are indexed below.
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
  // The shown value is kept as text, since it can also be "- - -" as in the second line.
  EXPECT_EQ(r.shown, "287");
  EXPECT_EQ(r.average, 421ul);
  EXPECT_EQ(file.rows[1].nickname, "a \"b\"");
  EXPECT_EQ(file.rows[1].outcome, Outcome::kHoldPassed);
  // An empty reaction_us gives no value, which keeps it apart from a reaction time of 0.
  EXPECT_FALSE(file.rows[1].reactionUs.has_value());
  EXPECT_EQ(file.rows[1].shown, "- - -");
}

TEST(RecordReader, SkipsADamagedLineNamingFileAndLineAndReadsOn) {
  const auto file = ParseRecord(
      Record({Line("Anna!", kRun, 1, "hit", "250000"), "this is no record line\r\n", Line("Anna!", kRun, 2, "early"),
              kTime + ",Anna!," + kRun + ",3,1,1200,hit,,,500\r\n", Line("Anna!", kRun, 4, "miss")}),
      "/data/anna.csv");
  ASSERT_TRUE(file.isRecord);
  ASSERT_EQ(file.rows.size(), 3u);
  // Trials 1, 2 and 4 remain, so the third row is the one after the last damaged line.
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

// The missing line end is what marks the last line as incomplete. A number that lost its final
// digits can still look like a number, so checking the fields alone could let a wrong value
// through.
TEST(RecordReader, ALastLineWithoutLineEndIsCutOff) {
  std::string text = Record({Line("Anna!", kRun, 1, "hit", "250000"), Line("Anna!", kRun, 2, "hit", "260000")});
  text.resize(text.size() - 5);  // "...260000,260,5" without "00\r\n"
  const auto file = ParseRecord(text, "cut.csv");
  ASSERT_EQ(file.rows.size(), 1u);
  ASSERT_EQ(file.skipped.size(), 1u);
  EXPECT_EQ(file.skipped[0].rfind("cut.csv:3: ", 0), 0u);
  EXPECT_NE(file.skipped[0].find("abgeschnitten"), std::string::npos);
}

// The same lines with each carriage return removed must read without a skip, so a line feed alone
// counts as a full line end and not as a cut.
TEST(RecordReader, AcceptsBareLineFeeds) {
  std::string text = Record({Line("Anna!", kRun, 1, "hit", "250000"), Line("Anna!", kRun, 2, "miss")});
  std::string bare;
  for (char c : text)
    if (c != '\r') bare += c;
  const auto file = ParseRecord(bare, "lf.csv");
  EXPECT_TRUE(file.skipped.empty());
  EXPECT_EQ(file.rows.size(), 2u);
}

// The line is held without its line end, which the test adds; reasonPart is the piece of the
// message that shows which check refused it.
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

// Holds the columns from nickname to wait with a comma at both ends, so a case reads as time,
// this, then outcome, reaction time, shown and average. It is built from kRun and must stay below
// it, as globals in one file are initialised in order.
const std::string kGoodTail = ",Anna!," + kRun + ",1,1,1200,";

// Apart from the empty line, each case spoils one thing in an otherwise good line, so the expected
// reason points to the check being tested. The 23-digit time is too large for 64 bits and must be
// refused, not wrapped into a smaller number that looks valid. A reaction time is required for a
// hit and forbidden for a miss, and both directions are tried.
INSTANTIATE_TEST_SUITE_P(
    Columns, RecordFieldFault,
    testing::Values(
        FieldFault{"eleven fields", kTime + kGoodTail + "hit,250000,250,500,x", "11 Felder"},
        FieldFault{"time without milliseconds", "2026-12-31 10:00:59" + kGoodTail + "miss,,Fehler,500", "Zeit"},
        FieldFault{"month thirteen", "2026-13-31 10:00:59.000" + kGoodTail + "miss,,Fehler,500", "Zeit"},
        FieldFault{"empty nickname", kTime + ",," + kRun + ",1,1,1200,miss,,Fehler,500", "Nickname leer"},
        FieldFault{"nickname in windows 1252", kTime + ",J\xDCRG," + kRun + ",1,1,1200,miss,,Fehler,500", "UTF-8"},
        FieldFault{"run not a stamp", "2026-12-31 10:00:59.000,Anna!,gestern,1,1,1200,miss,,Fehler,500", "Laufbeginn"},
        FieldFault{"trial zero", kTime + ",Anna!," + kRun + ",0,1,1200,miss,,Fehler,500", "Versuchsnummer"},
        FieldFault{"pattern eight", kTime + ",Anna!," + kRun + ",1,8,1200,miss,,Fehler,500", "Muster"},
        FieldFault{"negative wait", kTime + ",Anna!," + kRun + ",1,1,-5,miss,,Fehler,500", "Wartezeit"},
        FieldFault{"unknown outcome", kTime + kGoodTail + "late,,Fehler,500", "unbekanntes Ergebnis"},
        FieldFault{"hit without time", kTime + kGoodTail + "hit,,250,500", "ohne Reaktionszeit"},
        FieldFault{"hit time a fraction", kTime + kGoodTail + "hit,25.5,25,500", "\"25.5\" ist keine ganze Zahl"},
        FieldFault{"hit time negative", kTime + kGoodTail + "hit,-5,0,500", "Reaktionszeit \"-5\" ist keine"},
        FieldFault{"hit time letters", kTime + kGoodTail + "hit,abc,0,500", "Reaktionszeit \"abc\" ist keine"},
        FieldFault{"hit time of 23 digits", kTime + kGoodTail + "hit,12345678901234567890123,0,500",
                   "\"12345678901234567890123\" ist keine ganze Zahl von 0 bis 4000000000"},
        FieldFault{"miss with a time", kTime + kGoodTail + "miss,250000,Fehler,500", "nur Treffer"},
        FieldFault{"empty shown", kTime + kGoodTail + "miss,,,500", "Anzeige leer"},
        FieldFault{"average not a number", kTime + kGoodTail + "miss,,Fehler,n/a", "Durchschnitt"},
        FieldFault{"empty line", "", "leere Zeile"}),
    [](const auto& info) { return CaseName(info.param.name); });

// The columns are found by their names: a record that has more of them (a
// later program) or has them in another order reads as well.
TEST(RecordReader, FindsTheColumnsByTheirNamesInTheHeader) {
  // Both texts carry the same trial, so one set of checks serves them. The extra station column
  // makes eleven fields under eleven names: the count is judged by the header, not against a fixed
  // ten. Its quoted comma must not add a twelfth.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a column the report does not know, at the end",
       "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average,station\r\n" + kTime + ",Anna!," +
           kRun + ",3,2,1500,hit,287000,287,500,\"PC, Raum 2\"\r\n"},
      {"the columns in another order",
       "outcome,reaction_us,time,nickname,run,trial,pattern,wait_ms,shown,average\r\nhit,287000," + kTime + ",Anna!," +
           kRun + ",3,2,1500,287,500\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = ParseRecord(c.text, "r.csv");
    ASSERT_TRUE(file.isRecord) << file.problem;
    // The message looks at skipped[0] only if there is one, so a failure here cannot itself read
    // past the end of an empty list.
    ASSERT_EQ(file.rows.size(), 1u) << (file.skipped.empty() ? "" : file.skipped[0]);
    EXPECT_EQ(file.rows[0].nickname, "Anna!");
    EXPECT_EQ(file.rows[0].trial, 3u);
    EXPECT_EQ(file.rows[0].pattern, 2);
    EXPECT_EQ(file.rows[0].waitMs, 1500u);
    EXPECT_EQ(file.rows[0].reactionUs, 287000ul);
    EXPECT_EQ(file.rows[0].average, 500ul);
  }
  // A missing column refuses the file as a whole and is named, because no line could be read
  // properly without it.
  const auto missing = ParseRecord("time,nickname,run,trial,pattern,wait_ms,outcome,shown,average\r\n", "m.csv");
  EXPECT_FALSE(missing.isRecord);
  EXPECT_NE(missing.problem.find("fehlt die Spalte reaction_us"), std::string::npos) << missing.problem;
}

// A line of no end must not be read into memory whole: a line past the limit
// is skipped with its file and line, and the lines after it still count.
TEST(RecordReader, SkipsALineLongerThanTheLimitAndReadsOn) {
  // One byte past the limit, the shortest line that must be skipped.
  const std::string endless(report::kLongestLine + 1, 'x');
  const auto file = ParseRecord(
      Record({Line("Anna!", kRun, 1, "miss"), endless + "\r\n", Line("Anna!", kRun, 2, "miss")}), "long.csv");
  ASSERT_TRUE(file.isRecord) << file.problem;
  EXPECT_EQ(file.rows.size(), 2u);
  ASSERT_EQ(file.skipped.size(), 1u);
  // The limit is written out as a number here while the line is built from kLongestLine, so a
  // changed limit needs both looked at.
  EXPECT_EQ(file.skipped[0], "long.csv:3: Zeile übersprungen: länger als 65536 Bytes");

  // The same long line in first place refuses the whole file, since without a header there are no
  // columns to read by.
  const auto first = ParseRecord(endless, "one.csv");
  EXPECT_FALSE(first.isRecord);
  EXPECT_NE(first.problem.find("one.csv:1: keine Aufzeichnung (die erste Zeile ist länger"), std::string::npos)
      << first.problem;
  // A file without any line end: read up to the limit, then given up.
  const auto zeros = ReadRecordFile("/dev/zero");
  EXPECT_FALSE(zeros.isRecord);
  EXPECT_NE(zeros.problem.find("/dev/zero:1: keine Aufzeichnung"), std::string::npos) << zeros.problem;

  // A header, then no line end ever: the rest is given up, what came before counts.
  Endless zerosAfter(Record({Line("Anna!", kRun, 1, "miss")}));
  // The istream only points to the buffer and does not own it, so zerosAfter is declared first and
  // outlives it.
  std::istream in(&zerosAfter);
  size_t trials = 0;
  // ScanRecord hands each trial to the callback instead of collecting rows, so the test counts
  // them itself.
  const auto scan = report::ScanRecord(in, "z.csv", [&](const report::TrialRow&) { ++trials; });
  EXPECT_TRUE(scan.isRecord) << scan.problem;
  EXPECT_EQ(trials, 1u);
  // The endless rest gives a single entry, although 64 MiB of it means 16384 refills of the 4096
  // zeros. The file still counts as a record, because its header and first trial were good.
  ASSERT_EQ(scan.skipped.size(), 1u);
  EXPECT_EQ(scan.skipped[0],
            "z.csv:3: Zeile übersprungen: länger als 65536 Bytes; kein Zeilenende nach 64 MiB, der Rest der Datei "
            "wird nicht gelesen");
}

// Records joined with cat: the second header is named as such, not as a bad
// time, and the lines after it are read by its own columns.
TEST(RecordReader, AHeaderInTheMiddleIsNamedAndItsColumnsRead) {
  // The line for Bert has eleven fields and would be refused under the first header's ten columns,
  // so its row shows that the second header took over.
  const std::string longer = "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average,station\r\n";
  const std::string stationLine = kTime + ",Bert," + kRun + ",1,1,1200,miss,,Fehler,999,PC-7\r\n";
  const auto file = ParseRecord(Record({Line("Anna!", kRun, 1, "miss")}) + longer + stationLine, "joined.csv");
  ASSERT_TRUE(file.isRecord) << file.problem;
  ASSERT_EQ(file.rows.size(), 2u);
  EXPECT_EQ(file.rows[1].nickname, "Bert");
  // The second header is listed among the skipped lines, so a joined file reports an entry even
  // when no trial is lost.
  ASSERT_EQ(file.skipped.size(), 1u);
  EXPECT_EQ(file.skipped[0],
            "joined.csv:3: Zeile übersprungen: eine weitere Kopfzeile (aneinandergehängte Aufzeichnungen); die "
            "Zeilen danach werden nach ihr gelesen");
}

// A stream of `head` whose next read fails, as a disk error would.
class FailingAfter : public std::streambuf {
 public:
  // As with Endless, the head is served from the object's own string, and the failure comes only
  // once it is used up.
  explicit FailingAfter(std::string head) : head_(std::move(head)) {
    setg(head_.data(), head_.data(), head_.data() + head_.size());
  }

 protected:
  // The input functions of istream catch an exception from the buffer and set badbit, unless the
  // stream was told to rethrow. That is how a failed read differs from an ordinary end of file.
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string head_;
};

// A read that fails part way: the trials before it count, and the file says
// where the rest went missing rather than passing for read.
TEST(RecordReader, AReadErrorPartWayKeepsWhatCameBeforeAndSaysSo) {
  FailingAfter source(Record({Line("Anna!", kRun, 1, "miss"), Line("Anna!", kRun, 2, "miss")}));
  std::istream in(&source);
  size_t trials = 0;
  const auto scan = report::ScanRecord(in, "d.csv", [&](const report::TrialRow&) { ++trials; });
  EXPECT_TRUE(scan.isRecord);
  EXPECT_EQ(trials, 2u);
  EXPECT_EQ(scan.problem, "d.csv: Lesefehler nach Zeile 3, der Rest der Datei fehlt in der Auswertung");
}

// Three ways to lack the header: a different one, a valid trial line in its place, and an empty
// file. The trial line must not be taken as data, since its columns would have to be guessed.
TEST(RecordReader, RefusesAFileWithoutTheHeader) {
  for (const std::string& text :
       {std::string("name,score\r\nAnna,3\r\n"), Line("Anna!", kRun, 1, "miss"), std::string("")}) {
    const auto file = ParseRecord(text, "other.csv");
    EXPECT_FALSE(file.isRecord) << text;
    EXPECT_TRUE(file.rows.empty());
    EXPECT_NE(file.problem.find("other.csv"), std::string::npos) << file.problem;
  }
}

// Unlike the empty file above, this is a record that simply has no trials, so nothing is refused
// or skipped.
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
  EXPECT_NE(missing.problem.find("missing.csv: nicht lesbar (die Datei gibt es nicht)"), std::string::npos)
      << missing.problem;
  // An empty file name leaves the path of the folder itself. On Linux a folder can often be opened
  // like a file and fails only when read, so it needs a reason of its own.
  const auto folder = ReadRecordFile(dir.file(""));
  EXPECT_FALSE(folder.isRecord);
  EXPECT_NE(folder.problem.find("Ordner"), std::string::npos) << folder.problem;
  // A good file in the same folder shows that the two refusals come from the paths and not from
  // the place.
  const auto good = ReadRecordFile(dir.write("good.csv", Record({Line("Anna!", kRun, 1, "miss")})));
  EXPECT_TRUE(good.isRecord);
  EXPECT_EQ(good.rows.size(), 1u);
}

}  // namespace
