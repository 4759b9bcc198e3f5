// The per-trial record: its CSV lines, and the file it appends to.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case_name.h"
#include "record/trial_record.h"

namespace {

namespace fs = std::filesystem;

// The record, or nothing where it cannot be opened (Why says why).
std::unique_ptr<TrialRecord> OpenRecord(const std::string& path) {
  auto opened = TrialRecord::open(path);
  return opened ? std::move(opened).value() : nullptr;
}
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

TEST_P(CsvFieldTest, QuotesOnlyWhereNeeded) { EXPECT_EQ(CsvField(GetParam().text), GetParam().field); }

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    testing::Values(FieldCase{"plain", "Fehler", "Fehler"}, FieldCase{"blanks_stay_bare", "- - -", "- - -"},
                    FieldCase{"empty", "", ""}, FieldCase{"comma", "a,b", "\"a,b\""},
                    FieldCase{"quote_doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
                    FieldCase{"line_feed", "a\nb", "\"a\nb\""}, FieldCase{"carriage_return", "a\rb", "\"a\rb\""}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(RecordLine, EveryColumnInOrder) {
  DecidedTrial hit{"K\xC4" "SE,", 1, 1234, TrialOutcome::Hit, 250400, "250", 624};
  EXPECT_EQ(RecordLine(hit, "2026-12-31 10:00:01.250", "2026-12-31 09:59:00.000", 3),
            "2026-12-31 10:00:01.250,\"K\xC3\x84SE,\",2026-12-31 09:59:00.000,3,1,1234,hit,250400,250,624");
  DecidedTrial passed{"ABC\xB7" "D", 5, 100, TrialOutcome::HoldPassed, std::nullopt, "- - -", 999};
  EXPECT_EQ(RecordLine(passed, "t", "r", 1), "t,ABC\xC2\xB7" "D,r,1,5,100,hold_passed,,- - -,999");
}

TEST(RecordLine, OutcomeNames) {
  const std::pair<TrialOutcome, const char*> names[] = {
      {TrialOutcome::Hit, "hit"},         {TrialOutcome::Early, "early"},
      {TrialOutcome::WrongPedal, "wrong_pedal"}, {TrialOutcome::Miss, "miss"},
      {TrialOutcome::HoldBroken, "hold_broken"}, {TrialOutcome::HoldPassed, "hold_passed"}};
  for (auto [outcome, name] : names) EXPECT_EQ(OutcomeName(outcome), name);
}

class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("aw-record-" + std::to_string(getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "record.csv").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static DecidedTrial Early() { return {"NICKY", 2, 300, TrialOutcome::Early, std::nullopt, "Fehler", 999}; }

  fs::path dir;
  std::string path;
};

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
  EXPECT_NE(lines[1].find(",1,2,300,early,,Fehler,999"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(",2,2,300,early,,Fehler,999"), std::string::npos) << lines[2];
}

TEST_F(RecordFileTest, AnEarlierRecordGetsTheNewRunAppended) {
  std::string earlier = std::string(kRecordHeader) + "\r\nold,line,is,kept,1,2,early,,Fehler,999\r\n";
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

TEST_F(RecordFileTest, AnOpenLastLineIsClosedBeforeTheNewOnes) {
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
  full.rlim_cur = static_cast<rlim_t>(fs::file_size(path));
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  record->trialDecided(Early());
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

}  // namespace
