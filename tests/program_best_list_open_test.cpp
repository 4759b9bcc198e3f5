// The best list opened from the board with B on the headless backend: the
// keys in the list, what reaches the profile file, the shutdown's final
// average, and the pixels of the shown form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/best_list_support.h"
#include "tests/store_fs_helpers.h"

namespace {

using bestlist::DefaultRow;
using bestlist::FileRows;
using bestlist::FrontColor;
using bestlist::PlayerRow;
using bestlist::Row;
using bestlist::ShownRows;
using bestlist::TenRows;
using testrun::Board;
using testrun::List;
using testrun::ProgramRun;
using testrun::State;

constexpr int kB = 'B';
constexpr int kX = 'X';
const char* const kNam = "AB\xB7" "C\xB7";  // as the board shows it
const char* const kNick = "AB C ";          // as a list row holds it

// A board in its test phase with the player's nickname, its own timers
// stopped, so nothing but the story happens; the program runs on its own
// thread and takes turns with the test.
class OpenedList : public ::testing::Test {
 protected:
  explicit OpenedList(tk::ScreenInfo screen = {800, 600, 32}) : run(screen) {}

  void create(const std::vector<Row>& file = {}) {
    if (!file.empty()) bestlist::SeedFile(run, file);
    run.create();
    Board().Timer1->setInterval(0);
    State().Phase = 2;
    State().AverageShown = true;
    State().Nickname = kNam;
    Board().ShowState();
    run.start();
  }
  // B pressed at ms: the list opens at its release, 30 ms later.
  void openAt(double ms) { run.backend.tapAt(ms, kB, "b"); }

  int rowsWithTime(const std::vector<Row>& rows, const std::string& time) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const Row& r) { return r.time == time; }));
  }

  ProgramRun run;
};

const std::vector<Row> kOthers = TenRows({PlayerRow("KKKKK", "150"), PlayerRow("LLLLL", "300")});
const std::vector<Row> kWithPlayer = TenRows({PlayerRow("KKKKK", "150"), PlayerRow(kNick, "200"),
                                              PlayerRow("LLLLL", "300"), PlayerRow(kNick, "400")});

TEST_F(OpenedList, ClosingWithAnotherKeyDropsTheShownInsertion) {
  create(kOthers);
  State().CurrentAverage = 250;
  openAt(100);
  run.advanceTo(200);
  ASSERT_TRUE(List().Visible());
  EXPECT_EQ(ShownRows()[1], (Row{bestlist::Today() + kNick, "250"}));
  EXPECT_EQ(FrontColor(1, 0), tk::clYellow);
  EXPECT_EQ(List().Height(), 422);  // the inserted row is the player's
  run.advanceTo(300);
  run.tapKey(kX);
  run.advanceTo(500);
  EXPECT_FALSE(List().Visible());
  EXPECT_EQ(ShownRows(), kOthers);
  EXPECT_EQ(FrontColor(1, 0), ListColor);
  EXPECT_EQ(FrontColor(1, 1), ListColor);
  EXPECT_FALSE(List().EntryDeleted);
  EXPECT_TRUE(Board().Visible());
  State().CurrentAverage = 100;
  openAt(600);
  run.advanceTo(700);
  // The file's rows plus the then current average, once.
  std::vector<Row> expected = kOthers;
  expected.insert(expected.begin(), Row{bestlist::Today() + kNick, "100"});
  expected.pop_back();
  EXPECT_EQ(ShownRows(), expected);
  run.advanceTo(800);
  run.tapKey(kX);
  run.backend.terminateAt(1000);
  run.finish();
  // Shutdown enters the final average once; the dropped 250 stays dropped.
  std::vector<Row> saved = FileRows(run);
  EXPECT_EQ(saved[0], (Row{bestlist::Today() + kNick, "100"}));
  EXPECT_EQ(rowsWithTime(saved, "250"), 0);
  EXPECT_EQ(saved[1], kOthers[0]);
}

TEST_F(OpenedList, SpaceDeletesThePlayersRowsSavesAndEndsTheProgram) {
  create(kWithPlayer);
  State().CurrentAverage = 100;  // shown in row 0, the player's too
  openAt(100);
  run.backend.keyDownAt(300, tk::VK_SPACE, " ");
  run.advanceTo(350);
  // Pressed: deleted and saved at once, the pressed face showing.
  EXPECT_TRUE(List().EntryDeleted);
  EXPECT_FALSE(List().obent->Visible());
  EXPECT_EQ(List().Label1->Left(), 91);
  EXPECT_EQ(FileRows(run), TenRows({PlayerRow("KKKKK", "150"), PlayerRow("LLLLL", "300")}));
  run.backend.keyUpAt(400, tk::VK_SPACE, " ");
  run.advanceTo(600);
  // During the half-second wait the raised face is already on the screen.
  ASSERT_TRUE(List().Visible());
  EXPECT_TRUE(List().obent->Visible());
  EXPECT_EQ(List().Label1->Left(), 90);
  const tk::Bitmap& up = List().obent->picture().graphic();
  const tk::Bitmap& down = List().untent->picture().graphic();
  const int x = 1, y = 1;  // beside the caption labels
  ASSERT_NE(up.pixel(x, y), down.pixel(x, y));
  EXPECT_EQ(run.backend.screenPixel(List().Left() + 86 + x, List().Top() + 361 + y), up.pixel(x, y));
  run.advanceTo(5000);
  // The board ended the program after the list closed, without a second
  // insertion at shutdown.
  EXPECT_TRUE(run.backend.programEnded());
  run.finish();
  EXPECT_EQ(FileRows(run), TenRows({PlayerRow("KKKKK", "150"), PlayerRow("LLLLL", "300")}));
}

TEST_F(OpenedList, SpaceWithTheDeleteBarCutOffClosesLikeAnyKey) {
  create(kOthers);
  State().CurrentAverage = 999;  // no insertion, no row of the player
  openAt(100);
  run.advanceTo(200);
  EXPECT_EQ(List().Height(), 356);
  run.advanceTo(300);
  run.tapKey(tk::VK_SPACE, " ");
  run.advanceTo(500);
  EXPECT_FALSE(List().Visible());
  EXPECT_FALSE(List().EntryDeleted);
  EXPECT_TRUE(List().obent->Visible());
  EXPECT_TRUE(Board().Visible());
  EXPECT_EQ(FileRows(run), kOthers);
  run.backend.terminateAt(700);
  run.finish();
  EXPECT_EQ(FileRows(run), kOthers);
}

TEST_F(OpenedList, SpaceHeldWhenTheListOpenedNeverEntersTheResultTwice) {
  create(kWithPlayer);
  State().CurrentAverage = 250;
  run.backend.keyDownAt(50, tk::VK_SPACE, " ");  // pressed on the board
  openAt(100);
  run.backend.autoRepeatAt(200, tk::VK_SPACE);
  run.backend.autoRepeatAt(240, tk::VK_SPACE);
  run.backend.keyUpAt(300, tk::VK_SPACE, " ");
  run.advanceTo(500);
  // The repeats of a press made on the board deleted nothing; the release
  // closed the list like any other key, dropping the shown 250.
  EXPECT_FALSE(List().Visible());
  EXPECT_FALSE(List().EntryDeleted);
  EXPECT_TRUE(Board().Visible());
  EXPECT_EQ(ShownRows(), kWithPlayer);
  EXPECT_EQ(FileRows(run), kWithPlayer);
  openAt(600);
  run.advanceTo(700);
  EXPECT_EQ(rowsWithTime(ShownRows(), "250"), 1);
  run.advanceTo(800);
  run.tapKey(kX);
  run.backend.terminateAt(1000);
  run.finish();
  EXPECT_EQ(rowsWithTime(FileRows(run), "250"), 1);
}

// A quick player: Space pressed right as B comes up, already queued when the
// list opens and reads the keyboard. It is a press of this opening.
TEST_F(OpenedList, SpacePressedTogetherWithBsReleaseDeletes) {
  create(kWithPlayer);
  State().CurrentAverage = 999;
  openAt(100);                                     // B released at 130
  run.backend.keyDownAt(130, tk::VK_SPACE, " ");  // queued behind it
  run.backend.keyUpAt(200, tk::VK_SPACE, " ");
  run.backend.setStopAt(5000);
  run.finish();
  EXPECT_TRUE(run.end.EntryDeleted);
  EXPECT_EQ(FileRows(run), TenRows({PlayerRow("KKKKK", "150"), PlayerRow("LLLLL", "300")}));
}

TEST_F(OpenedList, EndedWhileOpenTheFinalAverageIsEnteredOnce) {
  create(kOthers);
  State().CurrentAverage = 250;
  openAt(100);
  run.advanceTo(200);
  ASSERT_TRUE(List().Visible());
  run.backend.terminateAt(300);
  run.finish();
  std::vector<Row> expected = kOthers;
  expected.insert(expected.begin() + 1, Row{bestlist::Today() + kNick, "250"});
  expected.pop_back();
  EXPECT_EQ(FileRows(run), expected);
}

TEST_F(OpenedList, AFailedDeletionSaveLosesNothingOnDisk) {
  create(kWithPlayer);
  State().CurrentAverage = 100;
  // A full disk: every write fails until it is lifted below.
  std::optional<store_test::FullDisk> full(std::in_place);
  openAt(100);
  run.advanceTo(300);
  run.tapKey(tk::VK_SPACE, " ");
  run.advanceTo(500);
  ASSERT_EQ(run.backend.messageBoxes().size(), 1u);
  EXPECT_NE(run.backend.messageBoxes()[0].find("kann nicht geschrieben werden"), std::string::npos);
  // Not deleted: the program goes on, the list shows the file's rows
  // again, the button is raised.
  EXPECT_FALSE(List().EntryDeleted);
  EXPECT_FALSE(List().Visible());
  EXPECT_TRUE(Board().Visible());
  EXPECT_EQ(ShownRows(), kWithPlayer);
  EXPECT_TRUE(List().obent->Visible());
  EXPECT_EQ(List().Label1->Left(), 90);
  full.reset();
  run.backend.terminateAt(700);
  run.finish();
  // The shutdown's save: the player's rows kept, the final average once.
  std::vector<Row> expected = kWithPlayer;
  expected.insert(expected.begin(), Row{bestlist::Today() + kNick, "100"});
  expected.pop_back();
  EXPECT_EQ(FileRows(run), expected);
}

// --- a key released right behind the one that closes the list ---

// X closes the list; a second key is released in the same moment (both
// queued in one poll) or a millisecond later. Either way the second key
// belongs to the board, which is active again once the list has closed.
struct BehindCase {
  const char* label;
  int vk;
  const char* typed;
  double gapMs;
  bool programEnds;  // otherwise the list is open again
};
void PrintTo(const BehindCase& c, std::ostream* os) { *os << c.label; }

class KeyBehindTheClosingKey : public OpenedList, public ::testing::WithParamInterface<BehindCase> {};

TEST_P(KeyBehindTheClosingKey, GoesToTheBoard) {
  const BehindCase& c = GetParam();
  create(kOthers);
  State().CurrentAverage = 250;
  openAt(100);
  run.advanceTo(200);
  ASSERT_TRUE(List().Visible());
  run.backend.tapAt(300, kX, "x", 50);
  run.backend.tapAt(300 + c.gapMs, c.vk, c.typed, 50);
  run.advanceTo(1000);
  if (c.programEnds) {
    EXPECT_TRUE(run.backend.programEnded());
  } else {
    ASSERT_FALSE(run.backend.programEnded());
    EXPECT_TRUE(List().Visible());
    EXPECT_EQ(ShownRows()[1], (Row{bestlist::Today() + kNick, "250"}));
    run.advanceTo(1100);
    run.tapKey(kX);
    run.advanceTo(1300);
    EXPECT_FALSE(List().Visible());
    run.backend.terminateAt(1400);
  }
  run.finish();
  // Whichever way it ended, the final average is entered once.
  EXPECT_EQ(rowsWithTime(FileRows(run), "250"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyBehindTheClosingKey,
                         ::testing::Values(BehindCase{"EscapeInTheSamePollEndsTheProgram", tk::VK_ESCAPE, "", 0, true},
                                           BehindCase{"EscapeAMillisecondLaterEndsTheProgram", tk::VK_ESCAPE, "", 1,
                                                      true},
                                           BehindCase{"BInTheSamePollOpensTheListAgain", kB, "b", 0, false},
                                           BehindCase{"BAMillisecondLaterOpensTheListAgain", kB, "b", 1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- shutdown without an opening ---

struct ShutdownCase {
  const char* label;
  uint32_t average;
  std::vector<Row> file;      // empty: no profile file
  std::vector<Row> expected;  // the file after the run
};

class Shutdown : public ::testing::TestWithParam<ShutdownCase> {};

TEST_P(Shutdown, EntersTheFinalAverageAndSaves) {
  const ShutdownCase& c = GetParam();
  ProgramRun run;
  if (!c.file.empty()) bestlist::SeedFile(run, c.file);
  run.create();
  Board().Timer1->setInterval(0);
  State().Nickname = kNam;
  State().CurrentAverage = c.average;
  run.backend.terminateAt(100);
  run.run();
  ASSERT_TRUE(std::filesystem::exists(run.profilePath()));
  EXPECT_EQ(FileRows(run), c.expected);
  // Everything the list made is freed.
  EXPECT_FALSE(run.end.ListBackground);
  EXPECT_FALSE(run.end.ListLabels);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Shutdown,
    ::testing::Values(
        ShutdownCase{"RanksIntoAnEmptyList", 250, {}, TenRows({Row{bestlist::Today() + kNick, "250"}})},
        ShutdownCase{"BelowABetterRow", 250, kOthers,
                     TenRows({kOthers[0], Row{bestlist::Today() + kNick, "250"}, kOthers[1]})},
        // 999 ranks nowhere; the defaults are saved all the same.
        ShutdownCase{"NoTrialSavesTheDefaults", 999, {}, TenRows({})}),
    [](const auto& info) { return std::string(info.param.label); });

// A window that cannot open ends the program before any run: the best list
// has no result to enter, nothing to save and nothing to complain about. The
// one line on standard error gives the backend's reason.
TEST(ShutdownWithoutAWindow, AddsNoMessageAndWritesNoFile) {
  ProgramRun run;
  run.backend.setWindowFails("no display");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(run.backend), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ampelwache: no display\n");
  EXPECT_EQ(run.backend.messageBoxes(), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(run.profilePath()));
}

// --- pixels ---

struct FrameCase {
  const char* label;
  uint32_t average;  // 250: the player's row is shown, the bar too; 999: none
  int height, top;
};

class ShownFrame : public OpenedList, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ShownFrame, IsCentredAndBevelledAtItsCutEdge) {
  const FrameCase& c = GetParam();
  create();
  State().CurrentAverage = c.average;
  openAt(100);
  run.advanceTo(300);
  ASSERT_TRUE(List().Visible());
  ASSERT_EQ(List().Height(), c.height);
  EXPECT_EQ(List().Left(), 247);
  EXPECT_EQ(List().Top(), c.top);
  auto px = [&](int x, int y) { return run.backend.screenPixel(247 + x, c.top + y); };
  const uint32_t light = tk::ColorToRGB(0xDEDEFF), dark = tk::ColorToRGB(0x505070);
  EXPECT_EQ(px(0, 0), light);
  EXPECT_NE(run.backend.screenPixel(246, c.top), light);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(px(150, i), light);
    EXPECT_EQ(px(i, 200), light);
    EXPECT_EQ(px(150, c.height - 1 - i), dark);
    EXPECT_EQ(px(304 - i, 200), dark);
  }
  // Inside the frame the gradient; below the cut the board.
  EXPECT_EQ(px(150, c.height - 5), List().ListBackground->pixel(150, c.height - 5));
  EXPECT_EQ(px(150, 4), List().ListBackground->pixel(150, 4));
  EXPECT_NE(px(150, c.height), List().ListBackground->pixel(150, c.height));
  EXPECT_NE(px(150, c.height), dark);
  run.advanceTo(400);
  run.tapKey(kX);
  run.backend.terminateAt(600);
  run.finish();
}

INSTANTIATE_TEST_SUITE_P(Table, ShownFrame,
                         ::testing::Values(FrameCase{"WithTheDeleteBar", 250, 422, 89},
                                           FrameCase{"CutOff", 999, 356, 122}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
