// The best list's rows without the message loop: the form as created, ranking
// a result in, and deleting the player's rows (the list in the labels and in
// the profile file).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/best_list_support.h"

namespace {

using bestlist::DefaultRow;
using bestlist::FileRows;
using bestlist::FrontColor;
using bestlist::PlayerRow;
using bestlist::Row;
using bestlist::ShadowRows;
using bestlist::ShownRows;
using bestlist::TenRows;
using testrun::Board;
using testrun::List;
using testrun::ProgramRun;
using testrun::State;

tk::Point At(const tk::Control& c) { return {c.Left(), c.Top()}; }

TEST(BestListForm, IsBuiltAsDesigned) {
  ProgramRun run;
  run.create();
  EXPECT_EQ(List().Width(), 305);
  EXPECT_EQ(List().Height(), 422);
  EXPECT_EQ(List().Caption, "Ampelwache");
  EXPECT_TRUE(List().KeyPreview);
  EXPECT_TRUE(List().DoubleBuffered);

  // The faces lie on each other, centred; the title is centred.
  EXPECT_EQ(List().untent->BoundsRect(), tk::Bounds(86, 361, 133, 36));
  EXPECT_EQ(List().obent->BoundsRect(), tk::Bounds(86, 361, 133, 36));
  EXPECT_EQ(List().Image1->BoundsRect(), tk::Bounds(82, 15, 141, 25));
  EXPECT_TRUE(List().Image1->Transparent());

  // The background: the gradient's top and bottom stops, tiled by the brush.
  ASSERT_NE(List().ListBackground, nullptr);
  EXPECT_EQ(List().brush.Pattern, List().ListBackground.get());
  EXPECT_EQ(List().ListBackground->Width(), 305);
  EXPECT_EQ(List().ListBackground->Height(), 422);
  EXPECT_EQ(List().ListBackground->pixel(150, 0), tk::ColorToRGB(0xA0A0C0));
  EXPECT_EQ(List().ListBackground->pixel(150, 421), tk::ColorToRGB(0x202050));

  // The delete caption as designed, raised.
  EXPECT_EQ(List().Label1->Caption(), "WWWWW l\xF6schen");
  EXPECT_EQ(List().Label1->BoundsRect(), tk::Bounds(90, 362, 126, 22));
  EXPECT_EQ(At(*List().Label2), (tk::Point{89, 363}));
  EXPECT_EQ(List().Label2->Width(), 126);
  EXPECT_EQ(List().Label1->font().Color, tk::clBlack);
  EXPECT_EQ(List().Label2->font().Color, tk::clLime);
  EXPECT_EQ(List().Label1->font().Height, -15);
  EXPECT_EQ(List().Label3->Caption(), "mit Leertaste");
  EXPECT_EQ(At(*List().Label3), (tk::Point{109, 376}));
  EXPECT_EQ(At(*List().Label4), (tk::Point{108, 377}));
}

TEST(BestListForm, DeleteCaptionMovesWithTheButtonFace) {
  ProgramRun run;
  run.create();
  struct Case {
    int offset;
    tk::Point l1, l2, l3, l4;
  };
  for (const Case& c : {Case{1, {91, 363}, {90, 364}, {110, 377}, {109, 378}},
                        Case{0, {90, 362}, {89, 363}, {109, 376}, {108, 377}}}) {
    SCOPED_TRACE(c.offset);
    List().PlaceDeleteCaption(c.offset);
    EXPECT_EQ(At(*List().Label1), c.l1);
    EXPECT_EQ(At(*List().Label2), c.l2);
    EXPECT_EQ(At(*List().Label3), c.l3);
    EXPECT_EQ(At(*List().Label4), c.l4);
  }
}

TEST(BestListForm, ListLabelsLieInAGridWithShadowsBehind) {
  ProgramRun run;
  run.create();
  const auto& controls = List().controls();
  auto order = [&](const tk::Label* l) { return std::find(controls.begin(), controls.end(), l) - controls.begin(); };
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 2; ++j) {
      SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
      const tk::Label& front = *List().ListLabels[i][j];
      const tk::Label& shadow = *List().ShadowLabels[i][j];
      EXPECT_EQ(At(front), (tk::Point{38 + 205 * j, 64 + 27 * i}));
      EXPECT_EQ(At(shadow), (tk::Point{40 + 205 * j, 62 + 27 * i}));
      EXPECT_EQ(front.font().Color, ListColor);
      EXPECT_EQ(shadow.font().Color, 0x151540);
      for (const tk::Label* l : {&front, &shadow}) {
        EXPECT_EQ(l->font().Name, "Times New Roman");
        EXPECT_EQ(l->font().Height, -19);
        EXPECT_TRUE(l->font().Bold);
      }
      // Each front label paints over its own shadow and over everything
      // created before the list.
      EXPECT_EQ(order(&front), order(&shadow) + 1);
      EXPECT_GT(order(&shadow), order(List().Label4.get()));
      // Sized to the text.
      EXPECT_GT(front.Width(), 0);
    }
  }
}

TEST(BestListForm, WithoutAProfileShowsTenDefaultRows) {
  ProgramRun run;
  run.create();
  EXPECT_EQ(ShownRows(), TenRows({}));
  EXPECT_EQ(ShadowRows(), TenRows({}));
  EXPECT_EQ(ShownRows()[0].name, "01.01.2005  ZEM\xA0\xA0");
}

TEST(BestListForm, LoadsTheFileRowsInStoredOrder) {
  ProgramRun run;
  // Not ranked: loading takes the file's order as it is.
  std::vector<Row> rows = TenRows({PlayerRow("QQQQQ", "300"), PlayerRow("RRRRR", "120"), PlayerRow("SSSSS", "042")});
  bestlist::SeedFile(run, rows);
  run.create();
  EXPECT_EQ(ShownRows(), rows);
  EXPECT_EQ(ShadowRows(), rows);
}

// --- ranking ---

struct RankCase {
  const char* label;
  std::vector<Row> before;  // the top rows; defaults below
  uint32_t value;
  std::optional<int> row;   // where the result goes; none: the list stays
  const char* time;         // the new row's time text
};

class Ranking : public ::testing::TestWithParam<RankCase> {};

TEST_P(Ranking, PutsTheResultBelowEveryEqualOrBetterTime) {
  const RankCase& c = GetParam();
  ProgramRun run;
  const std::vector<Row> before = TenRows(c.before);
  bestlist::SeedFile(run, before);
  run.create();

  List().InsertResult("AB\xB7" "C\xB7", c.value);

  std::vector<Row> expected = before;
  if (c.row) {
    expected.insert(expected.begin() + *c.row, Row{bestlist::Today() + "AB C ", c.time});
    expected.pop_back();
  }
  EXPECT_EQ(ShownRows(), expected);
  EXPECT_EQ(ShadowRows(), expected);
  for (int i = 0; i < 10; ++i) {
    const tk::TColor want = c.row && i == *c.row ? tk::clYellow : ListColor;
    EXPECT_EQ(FrontColor(i, 0), want) << "row " << i;
    EXPECT_EQ(FrontColor(i, 1), want) << "row " << i;
  }
  if (c.row) {
    EXPECT_EQ(List().HighlightRow, *c.row);
  }
  // Only shown: the file keeps its rows.
  EXPECT_EQ(FileRows(run), before);
}

std::vector<Row> TimesOf(std::vector<const char*> times) {
  std::vector<Row> rows;
  char nick = 'K';
  for (const char* t : times) rows.push_back(PlayerRow(std::string(5, nick++), t));
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Ranking,
    ::testing::Values(
        RankCase{"EmptyListAndNoTrial", {}, 999, std::nullopt, ""},
        RankCase{"EmptyListFirstResult", {}, 250, 0, "250"},
        RankCase{"BelowEqualTimes", TimesOf({"180", "250", "250", "999"}), 250, 3, "250"},
        RankCase{"BetweenTwoTimes", TimesOf({"100", "200", "300"}), 201, 2, "201"},
        RankCase{"ShortTimeWithZeros", TimesOf({"100"}), 42, 0, "042"},
        RankCase{"LongTimeUnpadded", {}, 1, 0, "001"},
        RankCase{"NotANumberCountsAs999", TimesOf({"abc", "100"}), 500, 0, "500"},
        RankCase{"NotANumberIsNoWorseThan999", TimesOf({"100", "abc"}), 999, std::nullopt, ""},
        RankCase{"EmptyTimeCountsAs999", TimesOf({"100", ""}), 998, 1, "998"},
        RankCase{"HexTimeIsANumber", TimesOf({"$10"}), 20, 1, "020"},
        // Compared unsigned: a negative time reads as a huge one.
        RankCase{"NegativeTimeRanksLast", TimesOf({"-1"}), 5000, 0, "5000"},
        RankCase{"FullListNoRank", TimesOf({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), 10, std::nullopt,
                 ""},
        RankCase{"FullListDropsTheLast", TimesOf({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), 9, 9,
                 "009"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Ranking, ColoursStayWithTheLabelsWhenRowsMoveDown) {
  ProgramRun run;
  run.create();
  List().InsertResult("AAAAA", 300);  // row 0 yellow
  List().InsertResult("BBBBB", 200);  // row 0 again: the 300 moves to row 1
  EXPECT_EQ(ShownRows()[0].time, "200");
  EXPECT_EQ(ShownRows()[1].time, "300");
  EXPECT_EQ(List().HighlightRow, 0);
  // Row 0's labels were already yellow; row 1 took captions only.
  EXPECT_EQ(FrontColor(0, 0), tk::clYellow);
  EXPECT_EQ(FrontColor(1, 0), ListColor);
}

// --- deleting ---

struct DeleteCase {
  const char* label;
  const char* nam;           // the board's nickname caption, blanks as 0xB7
  std::vector<Row> before;   // top rows; defaults below
  std::vector<Row> after;    // top rows; defaults below
  int firstRemoved;          // 10: none
};

class Deleting : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(Deleting, RemovesExactlyThePlayersRowsAndSaves) {
  const DeleteCase& c = GetParam();
  ProgramRun run;
  bestlist::SeedFile(run, TenRows(c.before));
  run.create();
  State().Nickname = c.nam;
  List().PlayerEntered(c.nam);
  // Colours of rows that move must end as the list colour.
  for (int i = 0; i < 10; ++i)
    for (const auto& l : List().ListLabels[i]) {
      tk::Font f = l->font();
      f.Color = tk::clYellow;
      l->setFont(f);
    }
  List().EntryDeleted = false;

  List().DeleteOwnRows();

  EXPECT_EQ(ShownRows(), TenRows(c.after));
  EXPECT_EQ(ShadowRows(), TenRows(c.after));
  EXPECT_EQ(FileRows(run), TenRows(c.after));
  EXPECT_TRUE(List().EntryDeleted);
  // Every row from the first removed one down was moved or refilled and
  // takes the list colour; the rows above keep theirs.
  for (int i = 0; i < 10; ++i) {
    const tk::TColor want = i < c.firstRemoved ? tk::clYellow : ListColor;
    EXPECT_EQ(FrontColor(i, 0), want) << "row " << i;
    EXPECT_EQ(FrontColor(i, 1), want) << "row " << i;
  }
  // The button shows pressed until the key goes up.
  EXPECT_FALSE(List().obent->Visible());
  EXPECT_EQ(At(*List().Label1), (tk::Point{91, 363}));
}

const Row kA = PlayerRow("AAAAA", "100");
const Row kB = PlayerRow("BBBBB", "110");
const Row kD = PlayerRow("DDDDD", "130");
const Row kE = PlayerRow("EEEEE", "140");
const Row kG = PlayerRow("GGGGG", "160");
const Row kH = PlayerRow("HHHHH", "170");
const Row kI = PlayerRow("IIIII", "180");
const Row kJ = PlayerRow("JJJJJ", "190");

INSTANTIATE_TEST_SUITE_P(
    Table, Deleting,
    ::testing::Values(
        DeleteCase{"RowsTwoAndFiveOfTen",
                   "PPPPP",
                   {kA, kB, PlayerRow("PPPPP", "120"), kD, kE, PlayerRow("PPPPP", "150", "09.09.2009"), kG, kH, kI,
                    kJ},
                   {kA, kB, kD, kE, kG, kH, kI, kJ},
                   2},
        DeleteCase{"AdjacentRowsAndTheLast",
                   "PPPPP",
                   {kA, PlayerRow("PPPPP", "110"), PlayerRow("PPPPP", "120"), kD, kE, kG, kH, kI, kJ,
                    PlayerRow("PPPPP", "999")},
                   {kA, kD, kE, kG, kH, kI, kJ},
                   1},
        // The default rows end in two 0xA0 bytes, not blanks: never the player's.
        DeleteCase{"ZemWithTwoBlanksKeepsTheDefaults",
                   "ZEM\xB7\xB7",
                   {PlayerRow("ZEM  ", "200"), kA},
                   {kA},
                   0},
        // Inner and trailing blanks are compared as the board stores them
        // (0x20), untrimmed; a trimmed or dotted spelling is another player.
        DeleteCase{"InnerAndTrailingBlanks",
                   "AB\xB7" "C\xB7",
                   {PlayerRow("AB C ", "100"), PlayerRow("AB C", "110"), PlayerRow("AB\xB7" "C\xB7", "120"),
                    PlayerRow("AB C ", "130")},
                   {PlayerRow("AB C", "110"), PlayerRow("AB\xB7" "C\xB7", "120")},
                   0},
        DeleteCase{"NoRowOfThePlayerStillSaves", "XXXXX", {kA, kB}, {kA, kB}, 10}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DeletingOnly, ADateAndNicknameTextShorterThanTheDateMatchesNoNickname) {
  ProgramRun run;
  // Texts too short to hold a nickname: a short stored text, and a damaged
  // value, which reads as empty.
  bestlist::SeedFile(run, TenRows({{"03.04.2005", "100"}, {"", "110"}}));
  run.create();
  ASSERT_EQ(ShownRows()[1].name, "");
  State().Nickname = "AAAAA";
  List().PlayerEntered("AAAAA");
  List().DeleteOwnRows();
  EXPECT_EQ(ShownRows()[0].name, "03.04.2005");
  EXPECT_EQ(ShownRows()[1].time, "110");
}

}  // namespace
