// The best list as a value, without a form: ranking a result in, ties, the
// player's rows, deleting them, and the way to and from the profile file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/best_list.h"
#include "store/profile_rows.h"
#include "tests/case_name.h"
#include "tests/store_fs_helpers.h"
#include "toolkit/ini_file.h"

namespace {

const std::string kDay = "03.04.2005  ";
const BestListRow kDefault{std::string(DefaultNameText), std::string(DefaultTimeText)};

BestListRow Row(const std::string& nick, const std::string& time) { return {kDay + nick, time}; }

// A list with the given rows on top and rows without a result below.
BestList ListOf(const std::vector<BestListRow>& top) {
  BestList list;
  for (size_t i = 0; i < top.size(); ++i) list.Rows[i] = top[i];
  return list;
}

std::vector<BestListRow> RowsOf(const BestList& list) { return {list.Rows.begin(), list.Rows.end()}; }

std::vector<BestListRow> Ten(std::vector<BestListRow> top) {
  while (top.size() < 10) top.push_back(kDefault);
  return top;
}

TEST(BestListValue, StartsAsTenRowsWithoutAResult) { EXPECT_EQ(RowsOf(BestList()), Ten({})); }

struct InsertCase {
  const char* name;
  std::vector<BestListRow> before;
  uint32_t value;
  int row;  // -1: ranks below every row
  std::vector<BestListRow> after;
};

class Inserting : public testing::TestWithParam<InsertCase> {};

TEST_P(Inserting, RanksAboveTheFirstGreaterTime) {
  const InsertCase& c = GetParam();
  BestList list = ListOf(c.before);
  EXPECT_EQ(list.InsertResult("NEW  ", c.value, kDay), c.row);
  EXPECT_EQ(RowsOf(list), Ten(c.after));
}

const BestListRow kA = Row("AAAAA", "150"), kB = Row("BBBBB", "300"), kN = Row("NEW  ", "300");

INSTANTIATE_TEST_SUITE_P(
    Cases, Inserting,
    testing::Values(
        InsertCase{"IntoAnEmptyList", {}, 250, 0, {Row("NEW  ", "250")}},
        InsertCase{"BetweenTwoRows", {kA, kB}, 200, 1, {kA, Row("NEW  ", "200"), kB}},
        // A tie ranks below the result already there.
        InsertCase{"TieGoesBelow", {kA, kB}, 300, 2, {kA, kB, kN}},
        // Below a full list of better results it enters nowhere.
        InsertCase{"BelowEveryRow", std::vector<BestListRow>(10, kA), 200, -1, std::vector<BestListRow>(10, kA)},
        // Rows without a result hold 999: a 999 ties with them and enters nowhere.
        InsertCase{"NineNineNineTiesWithEmptyRows", {kA}, 999, -1, {kA}},
        // A time that is no number ranks as 999.
        InsertCase{"DamagedTimeRanksAs999", {kA, Row("XXXXX", "")}, 500, 1, {kA, Row("NEW  ", "500"), Row("XXXXX", "")}},
        // The last row falls off; the time gets at least three digits.
        InsertCase{"LastRowFallsOff", std::vector<BestListRow>(10, kB), 42, 0,
                   {Row("NEW  ", "042"), kB, kB, kB, kB, kB, kB, kB, kB, kB}}),
    [](const auto& info) { return CaseName(info.param.name); });

struct DeleteCase {
  const char* name;
  std::vector<BestListRow> before;
  const char* nick;
  int first;  // 10: nothing changed
  std::vector<BestListRow> after;
};

class DeletingRows : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeletingRows, RemovesEveryRowOfTheNicknameAndFillsFromBelow) {
  const DeleteCase& c = GetParam();
  BestList list = ListOf(c.before);
  EXPECT_EQ(list.HasRowOf(c.nick), c.first < 10);
  EXPECT_EQ(list.DeleteRowsOf(c.nick), c.first);
  EXPECT_EQ(RowsOf(list), Ten(c.after));
  EXPECT_FALSE(list.HasRowOf(c.nick));
}

const BestListRow kMe = Row("ME  X", "200");

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletingRows,
    testing::Values(DeleteCase{"OneRow", {kA, kMe, kB}, "ME  X", 1, {kA, kB}},
                    DeleteCase{"AdjacentRows", {kMe, kMe, kA}, "ME  X", 0, {kA}},
                    DeleteCase{"ScatteredRows", {kA, kMe, kB, kMe}, "ME  X", 1, {kA, kB}},
                    DeleteCase{"WholeList", std::vector<BestListRow>(10, kMe), "ME  X", 0, {}},
                    // Only the exact nickname: not a prefix, not with other blanks.
                    DeleteCase{"PrefixIsAnother", {Row("ME  XY", "100"), Row("ME X", "110")}, "ME  X", 10,
                               {Row("ME  XY", "100"), Row("ME X", "110")}},
                    DeleteCase{"NoRowOfThePlayer", {kA, kB}, "ZZZZZ", 10, {kA, kB}}),
    [](const auto& info) { return CaseName(info.param.name); });

// The delete bar looks for the nickname behind the date and its two blanks: a
// text too short to hold them holds no nickname, not even an empty one.
TEST(BestListValue, ATextShorterThanTheDateShowsNoDeleteBar) {
  EXPECT_FALSE(ListOf({{"03.04.2005", "100"}, {"", "110"}}).HasRowOf(""));
  EXPECT_TRUE(ListOf({{"03.04.2005  ", "100"}}).HasRowOf(""));
}

TEST(BestListValue, BlanksOfTheEntryBecomeBlanks) {
  EXPECT_EQ(BlanksFromDots("AB\xB7" "C\xB7"), "AB C ");
  EXPECT_EQ(BlanksFromDots("ABCDE"), "ABCDE");
}

TEST(BestListValue, SavedRowsLoadBackAndAnEmptyFileLoadsDefaults) {
  store_test::TempDir dir;
  tk::IniFile ini(dir.file("Ampelwache.ini"));
  EXPECT_EQ(RowsOf(BestList::Load(ini)), Ten({}));
  BestList list = ListOf({kA, Row("\xC4\xD6\xDC!,", "0999"), kB});
  list.Save(ini);
  tk::IniFile again(dir.file("Ampelwache.ini"));
  EXPECT_EQ(RowsOf(BestList::Load(again)), RowsOf(list));
  // Each row went through the scrambler: no nickname stands in the file.
  std::string bytes = store_test::ReadBytes(dir.file("Ampelwache.ini")).value_or("");
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("AAAAA"), std::string::npos);
}

}  // namespace
