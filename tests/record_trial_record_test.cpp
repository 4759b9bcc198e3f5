// The per-trial record: its CSV lines, and the file it appends to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case_name.h"
#include "record/trial_record.h"

namespace {

namespace fs = std::filesystem;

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
  DecidedTrial hit{
      "K\xC4"
      "SE,",
      1,
      1234,
      TrialOutcome::Hit,
      250400,
      "250",
      624,
      tk::FrameTiming::Flip};
  EXPECT_EQ(RecordLine(hit, "2026-12-31 10:00:01.250", "2026-12-31 09:59:00.000", 3),
            "2026-12-31 10:00:01.250,\"K\xC3\x84SE,\",2026-12-31 09:59:00.000,3,1,1234,hit,250400,250,624,flip");
  DecidedTrial passed{
      "ABC\xB7"
      "D",
      5,
      100,
      TrialOutcome::HoldPassed,
      std::nullopt,
      "- - -",
      999,
      tk::FrameTiming::Copy};
  EXPECT_EQ(RecordLine(passed, "t", "r", 1),
            "t,ABC\xC2\xB7"
            "D,r,1,5,100,hold_passed,,- - -,999,copy");
  // An early release came before the lamps: no onset.
  DecidedTrial early{"N", 2, 300, TrialOutcome::Early, std::nullopt, "Fehler", 999, std::nullopt};
  EXPECT_EQ(RecordLine(early, "t", "r", 2), "t,N,r,2,2,300,early,,Fehler,999,");
}

TEST(RecordLine, OnsetNames) {
  const std::pair<tk::FrameTiming, const char*> cases[] = {{tk::FrameTiming::Flip, ",flip"},
                                                           {tk::FrameTiming::Copy, ",copy"},
                                                           {tk::FrameTiming::Composed, ",composed"},
                                                           {tk::FrameTiming::Unsynced, ",unsynced"}};
  for (const auto& [timing, tail] : cases) {
    DecidedTrial miss{"N", 1, 300, TrialOutcome::Miss, std::nullopt, "Fehler", 999, timing};
    std::string line = RecordLine(miss, "t", "r", 1);
    EXPECT_EQ(line.substr(line.size() - std::string(tail).size()), tail) << line;
  }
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
  static DecidedTrial Early() {
    return {"NICKY", 2, 300, TrialOutcome::Early, std::nullopt, "Fehler", 999, std::nullopt};
  }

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
  std::string error;
  auto record = TrialRecord::open(path, error);
  ASSERT_TRUE(record) << error;
  record->trialDecided(Early());
  record->trialDecided(Early());
  record->finish();
  EXPECT_EQ(record->lastError(), "");
  auto lines = Lines(Read(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kRecordHeader);
  EXPECT_NE(lines[1].find(",NICKY,"), std::string::npos);
  EXPECT_NE(lines[1].find(",1,2,300,early,,Fehler,999"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(",2,2,300,early,,Fehler,999"), std::string::npos) << lines[2];
}

TEST_F(RecordFileTest, AnEarlierRecordGetsTheNewRunAppended) {
  std::string earlier = std::string(kRecordHeader) + "\r\nold,line,is,kept,1,2,early,,Fehler,999,\r\n";
  Write(path, earlier);
  std::string error;
  auto record = TrialRecord::open(path, error);
  ASSERT_TRUE(record) << error;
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
  std::string error;
  auto record = TrialRecord::open(path, error);
  ASSERT_TRUE(record) << error;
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
    std::string error;
    EXPECT_FALSE(TrialRecord::open(path, error)) << bytes;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(Read(path), bytes);
  }
}

TEST_F(RecordFileTest, AFileThatCannotBeMadeIsNamed) {
  std::string error;
  std::string missing = (dir / "no-such-folder" / "record.csv").string();
  EXPECT_FALSE(TrialRecord::open(missing, error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_FALSE(TrialRecord::open(dir.string(), error)) << "a folder is no record";
}

}  // namespace
