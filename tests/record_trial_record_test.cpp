// The per-trial record: its CSV lines, and the file it appends to.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#ifdef __linux__
#include <sys/mount.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case_name.h"
#include "record/format/csv_line.h"
#include "record/format/record_format.h"
#include "record/trial_record.h"
#include "toolkit/process.h"

namespace {

// Checks how a decided trial becomes one CSV line, then how those lines reach a file on disk. The
// first tests are pure: they pass a trial and its context to the formatter and compare the text
// field by field. The file tests share a fixture with a fresh folder; they open a record, report
// trials, close it with finish() or by destroying it, and read the raw bytes back. Closing comes
// before reading, so the bytes compared are those a later run would find. The last tests make
// writes fail and expect finish() to say so.
const std::string kRecordHeader = record_format::HeaderLine();

namespace fs = std::filesystem;

// The record, or nothing where it cannot be opened (Why says why).
std::unique_ptr<TrialRecord> OpenRecord(const std::string& path) {
  auto opened = TrialRecord::open(path);
  // The result is moved from because it holds a unique_ptr, which cannot be copied.
  return opened ? std::move(opened).value() : nullptr;
}
// Opens the path a second time just to get the message, so it gives "" if that second attempt
// succeeds. After ASSERT_TRUE it runs only when the assertion has failed, so a passing test opens
// the file once.
std::string Why(const std::string& path) {
  auto opened = TrialRecord::open(path);
  return opened ? "" : opened.error().what();
}

struct FieldCase {
  const char* name;
  std::string text;
  std::string field;
};

class CsvFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhereNeeded) { EXPECT_EQ(record_format::CsvField(GetParam().text), GetParam().field); }

// A comma, a quote, a line feed or a carriage return puts the field in quotes, and a quote inside
// is doubled: say "hi" becomes "say ""hi""". Blanks and empty text stay bare.
INSTANTIATE_TEST_SUITE_P(Fields, CsvFieldTest,
                         testing::Values(FieldCase{"plain", "Fehler", "Fehler"},
                                         FieldCase{"blanks_stay_bare", "- - -", "- - -"}, FieldCase{"empty", "", ""},
                                         FieldCase{"comma", "a,b", "\"a,b\""},
                                         FieldCase{"quote_doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
                                         FieldCase{"line_feed", "a\nb", "\"a\nb\""},
                                         FieldCase{"carriage_return", "a\rb", "\"a\rb\""}),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST(RecordLine, EveryColumnInOrder) {
  const RecordContext pc{"1.0.0", "PC-7", "PC-7-20261231095900000-00000000000000ab"};
  // The nickname carries a single-byte umlaut and a comma, so one field tests both steps: byte C4
  // must come out as the UTF-8 pair C3 84, and the comma must bring the quotes.
  DecidedTrial hit{
      "K\xC4"
      "SE,",
      1,
      1234,
      TrialOutcome::Hit,
      250400,
      "250",
      624,
      "L",
      std::nullopt,
      true,
      tk::FrameTiming::Flip};
  // The line does not follow the order of the trial's members: the timing comes last in the
  // initializer but is written as flip between the average 624 and the released pedal L. The empty
  // field after L is the missing error time.
  EXPECT_EQ(RecordLine({hit, "2026-12-31 10:00:01.250", "2026-12-31 09:59:00.000", 3, "+01:00", pc}),
            "2026-12-31 10:00:01.250,\"K\xC3\x84SE,\",2026-12-31 09:59:00.000,3,1,1234,hit,250400,250,624,flip,L,,yes,"
            "1.0.0,PC-7,+01:00,PC-7-20261231095900000-00000000000000ab");
  // The literal is split because D is a hex digit: written in one piece, the escape \xB7 would
  // swallow it.
  DecidedTrial passed{
      "ABC\xB7"
      "D",
      5,
      100,
      TrialOutcome::HoldPassed,
      std::nullopt,
      "- - -",
      999,
      "",
      std::nullopt,
      true,
      tk::FrameTiming::Copy};
  EXPECT_EQ(RecordLine({passed, "t", "r", 1, "-03:30", pc}),
            "t,ABC\xC2\xB7"
            "D,r,1,5,100,hold_passed,,- - -,999,copy,,,yes,1.0.0,PC-7,-03:30,"
            "PC-7-20261231095900000-00000000000000ab");
  // No timing is given here, and the onset column must then be empty. The error time 512345 fills
  // the column that was empty in the two trials above, and false becomes no.
  DecidedTrial early{"X", 2, 900, TrialOutcome::Early, std::nullopt, "Fehler", 999, "LR", 512345, false};
  EXPECT_EQ(RecordLine({early, "t", "r", 2, "+00:00", pc}),
            "t,X,r,2,2,900,early,,Fehler,999,,LR,512345,no,1.0.0,PC-7,+00:00,PC-7-20261231095900000-00000000000000ab");
  // An older record's columns only.
  EXPECT_EQ(RecordLine({early, "t", "r", 2, "+00:00", pc}, record_format::kFirstColumns),
            "t,X,r,2,2,900,early,,Fehler,999");
}

TEST(RecordLine, OnsetNames) {
  const RecordContext pc{"1.0.0", "PC-7", "S"};
  const std::pair<tk::FrameTiming, const char*> cases[] = {{tk::FrameTiming::Flip, "flip"},
                                                           {tk::FrameTiming::Copy, "copy"},
                                                           {tk::FrameTiming::Composed, "composed"},
                                                           {tk::FrameTiming::Unsynced, "unsynced"}};
  for (const auto& [timing, word] : cases) {
    DecidedTrial miss{"N", 1, 300, TrialOutcome::Miss, std::nullopt, "Fehler", 999, "", std::nullopt, true, timing};
    // In the onset column, right after average.
    EXPECT_EQ(RecordFields({miss, "t", "r", 1, "+00:00", pc})[10], word);
    // Ties the header to the fields: a column inserted before the onset in only one of the two
    // would shift index 10 there and fail.
    EXPECT_EQ(record_format::kColumns[10], "onset");
  }
}

// The session tells two starts apart even in one millisecond on one station;
// the version is the build's one number.
TEST(RecordContext, NamesTheBuildTheStationAndAUniqueSession) {
  const auto now = std::chrono::system_clock::now();
  // Both calls get the same instant, so the time alone cannot make the two sessions differ.
  const RecordContext a = CurrentRecordContext(now), b = CurrentRecordContext(now);
  EXPECT_EQ(a.version, AMPELWACHE_VERSION);
  EXPECT_EQ(a.station, tk::computerName());
  EXPECT_FALSE(a.station.empty());
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(a.session.rfind(a.station + "-", 0), 0u) << a.session;
  EXPECT_NE(a.session, b.session);
}

TEST(RecordLine, OutcomeNames) {
  const std::pair<TrialOutcome, const char*> names[] = {{TrialOutcome::Hit, "hit"},
                                                        {TrialOutcome::Early, "early"},
                                                        {TrialOutcome::WrongPedal, "wrong_pedal"},
                                                        {TrialOutcome::Miss, "miss"},
                                                        {TrialOutcome::HoldBroken, "hold_broken"},
                                                        {TrialOutcome::HoldPassed, "hold_passed"}};
  for (auto [outcome, name] : names) EXPECT_EQ(OutcomeName(outcome), name);
}

class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running in parallel out of each other's folder.
    dir = fs::temp_directory_path() / ("aw-record-" + std::to_string(getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, since a leftover record
    // would be appended to.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "record.csv").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const std::string& p) {
    // Binary mode keeps \r\n as it is in the file, which the line checks depend on.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are in place before the next open.
  static void Write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  static DecidedTrial Early() {
    return {"NICKY", 2, 300, TrialOutcome::Early, std::nullopt, "Fehler", 999, "L", 40000, false};
  }

  fs::path dir;
  std::string path;
};

// Only \r\n ends a line, and the rest after the last one must be empty: "a\r\nb" leaves at on 3
// with a size of 4 and fails. A \r\n inside a quoted field would be split too, so use it for
// records without one.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  EXPECT_EQ(at, bytes.size()) << "the record ends inside a line";
  return lines;
}

TEST_F(RecordFileTest, NewFileGetsTheHeaderAndOneLineEachTrial) {
  auto record = OpenRecord(path);
  ASSERT_TRUE(record) << Why(path);
  record->trialDecided(Early());
  record->trialDecided(Early());
  tk::Result<void> finished = record->finish();
  EXPECT_TRUE(finished) << finished.error().what();
  auto lines = Lines(Read(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kRecordHeader);
  EXPECT_NE(lines[1].find(",NICKY,"), std::string::npos);
  // Reads as trial 1, pattern 2, wait 300; the two commas after early enclose the reaction time
  // that an early release lacks.
  EXPECT_NE(lines[1].find(",1,2,300,early,,Fehler,999"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(",2,2,300,early,,Fehler,999"), std::string::npos) << lines[2];
}

TEST_F(RecordFileTest, AnEarlierRecordGetsTheNewRunAppended) {
  // The old line has 11 fields under a longer header, and opening must still succeed: the earlier
  // lines are kept, not checked.
  std::string earlier = std::string(kRecordHeader) + "\r\nold,line,is,kept,1,2,early,,Fehler,999,\r\n";
  Write(path, earlier);
  auto record = OpenRecord(path);
  ASSERT_TRUE(record) << Why(path);
  record->trialDecided(Early());
  record.reset();
  std::string now = Read(path);
  ASSERT_EQ(now.substr(0, earlier.size()), earlier);
  auto lines = Lines(now);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find(",1,2,300,early,"), std::string::npos) << "trials count from 1 in each run";
}

// A record of an older program keeps its shape: the new run's lines have that
// header's columns, never the newer ones.
TEST_F(RecordFileTest, AnOlderRecordIsAppendedToWithItsOwnColumns) {
  // The first program's columns, and those of one that had the onset but not the lab's columns.
  const struct {
    // One past kFirstColumns takes in the onset; that second sample line therefore ends in a
    // comma, its onset being empty.
    size_t columns;
    std::string line;
  } olders[] = {{record_format::kFirstColumns, "2026-12-30 10:00:01.250,OLD,2026-12-30 10:00:00.000,1,2,300,early,,Fehler,999"},
                {record_format::kFirstColumns + 1,
                 "2026-12-30 10:00:01.250,OLD,2026-12-30 10:00:00.000,1,2,300,early,,Fehler,999,"}};
  for (const auto& o : olders) {
    SCOPED_TRACE(o.columns);
    const std::string older = record_format::HeaderLine(o.columns) + "\r\n" + o.line + "\r\n";
    Write(path, older);
    auto record = OpenRecord(path);
    ASSERT_TRUE(record) << Why(path);
    EXPECT_EQ(record->columns(), o.columns);
    record->trialDecided(Early());
    record.reset();
    const std::string now = Read(path);
    ASSERT_EQ(now.substr(0, older.size()), older);
    const auto lines = Lines(now);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> fields;
    // Counted with the record's own splitter, so a quoted comma would not pass for a column
    // border.
    const tk::Result<void> split = record_format::SplitCsvLine(lines[2], fields);
    ASSERT_TRUE(split) << split.error().what();
    EXPECT_EQ(fields.size(), o.columns) << lines[2];
  }
}

TEST_F(RecordFileTest, AnOpenLastLineIsClosedBeforeTheNewOnes) {
  // The last line has no \r\n. Appending straight after it would merge it with the new trial and
  // leave two lines instead of three.
  Write(path, std::string(kRecordHeader) + "\r\nleft,open");
  auto record = OpenRecord(path);
  ASSERT_TRUE(record) << Why(path);
  record->trialDecided(Early());
  record.reset();
  auto lines = Lines(Read(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "left,open");
}

TEST_F(RecordFileTest, RefusesWhatIsNotARecordAndLeavesItAlone) {
  // In turn: another header, text without a line end, the right header ended by a bare \n, and the
  // right header with one column too many. The last two show that the match must be exact, line
  // end included.
  const std::string foreign[] = {"time,nickname\r\n1,2\r\n", "hello", std::string(kRecordHeader) + "\n",
                                 std::string(kRecordHeader) + ",extra\r\n"};
  for (const auto& bytes : foreign) {
    Write(path, bytes);
    auto record = TrialRecord::open(path);
    ASSERT_FALSE(record) << bytes;
    EXPECT_NE(std::string(record.error().what()).find(path), std::string::npos) << record.error().what();
    EXPECT_EQ(Read(path), bytes);
  }
}

TEST_F(RecordFileTest, AFileThatCannotBeMadeIsNamed) {
  std::string missing = (dir / "no-such-folder" / "record.csv").string();
  auto record = TrialRecord::open(missing);
  ASSERT_FALSE(record);
  EXPECT_NE(std::string(record.error().what()).find(missing), std::string::npos) << record.error().what();
  // The folder exists, so this fails for another reason than the missing parent above.
  EXPECT_FALSE(TrialRecord::open(dir.string())) << "a folder is no record";
}

#ifndef _WIN32
TEST_F(RecordFileTest, ALineLostDuringTheRunIsTheAnswerOfFinish) {
  auto record = OpenRecord(path);
  ASSERT_TRUE(record) << Why(path);
  // No byte past the header may be written, as on a full disk (EFBIG here).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit full = saved;
  // Only the soft limit is lowered, to the size the file has now, so it can be raised again
  // without privileges.
  full.rlim_cur = static_cast<rlim_t>(fs::file_size(path));
  // Exceeding the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with EFBIG instead, so this must come before setrlimit.
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  record->trialDecided(Early());
  // The limit holds for the whole process, so it is lifted before the signal gets its old handler
  // back.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);
  record->trialDecided(Early());  // written: it must not hide the lost one
  tk::Result<void> finished = record->finish();
  ASSERT_FALSE(finished) << "a lost line reported as a complete record";
  std::string why = finished.error().what();
  EXPECT_NE(why.find(path), std::string::npos) << why;
  EXPECT_NE(why.find(std::strerror(EFBIG)), std::string::npos) << why;
}
#endif

#ifdef __linux__
// A full disk: the write of a line stops part way. The record must end at its
// last whole line, or the next run's first line would be glued to the torn one.
TEST_F(RecordFileTest, AFullDiskLeavesNoTornLine) {
  const fs::path small = dir / "small";
  fs::create_directories(small);
  // One page of room, so a line runs into the end of the disk part way.
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k") != 0)
    GTEST_SKIP() << "a small tmpfs needs root: " << std::strerror(errno);
  // Unmounts on any way out of the test, a failed ASSERT included, and before TearDown deletes the
  // folder. It is declared outside the block that holds the record, so the file is closed first; a
  // mount with an open file is busy and would stay.
  struct Unmount {
    const fs::path& at;
    ~Unmount() { ::umount(at.c_str()); }
  } unmount{small};
  const std::string full = (small / "record.csv").string();
  {
    auto record = OpenRecord(full);
    ASSERT_TRUE(record) << Why(full);
    // A line takes at least some 80 bytes, so 200 of them need about 16000 where 4096 fit.
    for (int i = 0; i < 200; ++i) record->trialDecided(Early());
    tk::Result<void> finished = record->finish();
    ASSERT_FALSE(finished) << "the disk never filled";
    EXPECT_NE(std::string(finished.error().what()).find("record.csv"), std::string::npos) << finished.error().what();
  }
  const std::string bytes = Read(full);
  // Also keeps size() - 2 below from wrapping around on an empty file.
  ASSERT_GT(bytes.size(), kRecordHeader.size());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the record ends in a torn line";
  for (const std::string& line : Lines(bytes)) {
    if (line == kRecordHeader) continue;
    // The last line alone could look whole while an earlier one was cut and written over, so the
    // lines are checked one by one for their middle part.
    EXPECT_NE(line.find(",early,,Fehler,999"), std::string::npos) << line;
  }
}

#endif
}  // namespace
