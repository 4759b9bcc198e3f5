// Whole runs of the program on the headless backend, told in time order: the
// entry, the fades, twenty trials of every kind, the best list on B, the end;
// then the profile file read back row by row.
#include <gtest/gtest.h>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "tests/program_run_support.h"

namespace {

using testrun::Board;
using testrun::List;
using testrun::ProgramRun;
using testrun::State;

struct Outcome {
  int pattern;
  std::string label1;
  std::string label2;
};

// Plays trial i from both pedals up, of one of four kinds by turn: the
// expected release, the wrong pedal, both held through the window, a
// release before the lamps. Returns what the display showed once decided.
Outcome PlayMixed(ProgramRun& run, int i) {
  run.pressBothPedals();
  int kind = i % 4;
  if (kind == 3) {
    run.advanceBy(50);  // before any wait can end
    run.releaseRight();
    run.advanceBy(30);
    Outcome early{State().LampPattern, Board().Label1->Caption(), Board().Label2->Caption()};
    run.advanceBy(20);
    run.releaseLeft();
    run.advanceBy(100);
    return early;
  }
  EXPECT_TRUE(run.advanceToOnset());
  double onset = run.onsetMs();
  int p = State().LampPattern;
  double decided = onset + 1100;
  if (kind == 0 && p <= 2) {
    run.advanceTo(onset + 180 + 7 * i);
    p == 1 ? run.releaseLeft() : run.releaseRight();
    decided = onset + 500;
  } else if (kind == 1) {
    run.advanceTo(onset + 220);
    p == 1 ? run.releaseRight() : run.releaseLeft();
    decided = onset + 500;
  }
  run.advanceTo(decided);
  Outcome shown{p, Board().Label1->Caption(), Board().Label2->Caption()};
  run.advanceBy(10);
  run.releaseLeft();
  run.advanceBy(10);
  run.releaseRight();
  run.advanceBy(130);
  return shown;
}

tk::IniFile Profile(const ProgramRun& run) { return tk::IniFile(run.profilePath().string()); }

class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    run.start();
    run.advanceTo(ProgramRun::kEntryStart);
  }
  ProgramRun run;
};

TEST_F(WholeRun, TrialsTheListAndTheEndReachTheProfile) {
  run.enterAndReachTestNow("ZORRO", "12345");
  std::vector<Outcome> outcomes;
  for (int i = 0; i < 20; ++i) outcomes.push_back(PlayMixed(run, i));
  int errors = 0, measured = 0;
  for (const Outcome& o : outcomes) {
    if (o.label1 == "Fehler")
      ++errors;
    else if (o.label1 != "- - -")
      ++measured;
  }
  EXPECT_GE(errors, 10);  // the wrong pedals and the early releases at least
  EXPECT_GT(measured, 0);
  const uint32_t average = State().CurrentAverage;
  EXPECT_EQ(outcomes.back().label2, std::to_string(average));

  // B opens the list with the current average ranked in it.
  run.tapKey('B', "B");
  run.advanceBy(100);
  ASSERT_TRUE(List().Visible());
  EXPECT_EQ(List().ListLabels[0][1]->Caption(), tk::formatZeros("000", average));
  // The pedals do nothing while the list is shown.
  uint32_t count = State().TrialCount;
  run.pressBothPedals();
  run.advanceBy(100);
  run.releaseLeft();
  run.advanceBy(10);
  run.releaseRight();
  run.advanceBy(90);
  EXPECT_EQ(State().TrialCount, count);
  // Any other key closes it; Escape ends the program.
  run.tapKey('X', "X");
  run.advanceBy(300);
  EXPECT_FALSE(List().Visible());
  run.tapKey(tk::VK_ESCAPE);
  run.finish();

  // The shown insertion was dropped; the end inserted the final average once.
  tk::IniFile ini = Profile(run);
  EXPECT_EQ(LookUpCode(ini, "ZORRO"), "12345");
  EXPECT_EQ(LoadTimeText(ini, 0), tk::formatZeros("000", average));
  EXPECT_EQ(LoadNameText(ini, 0), tk::formatDateToday("dd.mm.yyyy  ") + "ZORRO");
  for (int row = 1; row < 10; ++row) {
    EXPECT_EQ(LoadTimeText(ini, row), "999") << row;
    EXPECT_EQ(LoadNameText(ini, row), std::string(DefaultNameText)) << row;
  }
}

TEST(WholeRunDeleting, DeletingOwnRowsWithSpaceEndsTheProgram) {
  ProgramRun run;
  // A list that already holds one row of the player and one of somebody else.
  {
    tk::IniFile ini(run.profilePath().string());
    SaveRow(ini, 0, "300", "01.02.2026  ZORRO");
    SaveRow(ini, 1, "400", "01.02.2026  OTHER");
  }
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enterAndReachTestNow("ZORRO", "12345");
  PlayMixed(run, 0);

  run.tapKey('B', "B");
  run.advanceBy(100);
  EXPECT_TRUE(List().Visible());
  EXPECT_EQ(List().Height(), 422);  // the delete bar: a row is the player's
  run.backend.tapAt(run.now(), tk::VK_SPACE, " ", 50);
  // Space deletes, the list closes after its half second, the program ends.
  run.advanceBy(5000);
  EXPECT_TRUE(run.backend.programEnded());  // by the deletion, long before the safety stop
  run.finish();
  tk::IniFile ini = Profile(run);
  EXPECT_EQ(LoadTimeText(ini, 0), "400");
  EXPECT_EQ(LoadNameText(ini, 0), "01.02.2026  OTHER");
  for (int row = 1; row < 10; ++row) EXPECT_EQ(LoadNameText(ini, row), std::string(DefaultNameText)) << row;
}

}  // namespace
