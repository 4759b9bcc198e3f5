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

// Trial i from both pedals up, of one of four kinds by turn: the expected
// release, the wrong pedal, both held through the window, a release before
// the lamps.
testrun::TrialSeen PlayMixed(ProgramRun& run, int i) {
  using testrun::Pedal;
  using testrun::Reaction;
  switch (i % 4) {
    case 0:
      return run.playTrial([i](int p) {
        if (p > 2) return Reaction{Pedal::None};
        return Reaction{p == 1 ? Pedal::Left : Pedal::Right, 180.0 + 7 * i};
      });
    case 1:
      return run.playTrial([](int p) { return Reaction{p == 1 ? Pedal::Right : Pedal::Left, 220}; });
    case 2:
      return run.playTrial(Reaction{Pedal::None});
    default:
      return run.playTrial(Reaction{Pedal::Right, 50, true});
  }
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
  std::vector<testrun::TrialSeen> outcomes;
  for (int i = 0; i < 20; ++i) outcomes.push_back(PlayMixed(run, i));
  int errors = 0, measured = 0;
  for (const testrun::TrialSeen& o : outcomes) {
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
