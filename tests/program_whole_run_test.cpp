// Whole runs of the program on the headless backend: the entry, the fades,
// twenty trials of every kind, the best list on B, the end; then the profile
// file read back row by row.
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

// Plays n trials from ms on, cycling through the kinds of reaction: the
// expected release, the wrong pedal, both held through the window, a release
// before the lamps. Calls done(time) after the last.
void PlayMixed(ProgramRun& run, double ms, int i, int n, std::vector<Outcome>& out, std::function<void(double)> done) {
  if (i == n) {
    done(ms);
    return;
  }
  run.bothDownAt(ms);
  int kind = i % 4;
  if (kind == 3) {
    run.rightUpAt(ms + 50);  // before any wait can end
    run.backend.actionAt(ms + 80, [&run, &out] {
      out.push_back({State().LampPattern, Board().Label1->Caption(), Board().Label2->Caption()});
    });
    run.leftUpAt(ms + 100);
    run.backend.actionAt(ms + 150, [&run, &out, i, n, done, ms] { PlayMixed(run, ms + 200, i + 1, n, out, done); });
    return;
  }
  run.whenLampsShow(ms + 2, [&run, &out, i, n, done, kind](double onset) {
    int p = State().LampPattern;
    double decided = onset + 1100;
    if (kind == 0 && p <= 2) {
      (p == 1 ? run.leftUpAt(onset + 180 + 7 * i) : run.rightUpAt(onset + 180 + 7 * i));
      decided = onset + 500;
    } else if (kind == 1) {
      (p == 1 ? run.rightUpAt(onset + 220) : run.leftUpAt(onset + 220));
      decided = onset + 500;
    }
    run.backend.actionAt(decided, [&run, &out, p] {
      out.push_back({p, Board().Label1->Caption(), Board().Label2->Caption()});
    });
    run.leftUpAt(decided + 10);
    run.rightUpAt(decided + 20);
    run.backend.actionAt(decided + 100, [&run, &out, i, n, done, decided] {
      PlayMixed(run, decided + 150, i + 1, n, out, done);
    });
  });
}

tk::IniFile Profile(const ProgramRun& run) { return tk::IniFile(run.profilePath().string()); }

TEST(WholeRun, TrialsTheListAndTheEndReachTheProfile) {
  ProgramRun run;
  std::vector<Outcome> outcomes;
  double ready = run.enterAndReachTest("ZORRO", "12345");
  uint32_t averageAtB = 0, countBeforeListPedals = 0, countAfterListPedals = 0;
  std::string shownRow0, shownColour;
  bool listShown = false;
  PlayMixed(run, ready, 0, 20, outcomes, [&](double end) {
    // B opens the list with the current average ranked in it.
    run.keyAt(end + 100, 'B', "B");
    run.backend.actionAt(end + 200, [&] {
      listShown = List().Visible();
      averageAtB = State().CurrentAverage;
      shownRow0 = List().ListLabels[0][1]->Caption();
      countBeforeListPedals = State().TrialCount;
    });
    // The pedals do nothing while the list is shown.
    run.bothDownAt(end + 300);
    run.leftUpAt(end + 400);
    run.rightUpAt(end + 410);
    run.backend.actionAt(end + 500, [&] { countAfterListPedals = State().TrialCount; });
    // Any other key closes it; Escape ends the program.
    run.keyAt(end + 600, 'X', "X");
    run.keyAt(end + 900, tk::VK_ESCAPE);
  });
  run.backend.setStopAt(ready + 200000);
  run.run();

  ASSERT_EQ(outcomes.size(), 20u);
  int errors = 0, measured = 0, passed = 0;
  for (const Outcome& o : outcomes) {
    if (o.label1 == "Fehler")
      ++errors;
    else if (o.label1 == "- - -")
      ++passed;
    else
      ++measured;
  }
  EXPECT_GE(errors, 10);  // the wrong pedals and the early releases at least
  EXPECT_GT(measured, 0);
  EXPECT_EQ(outcomes.back().label2, std::to_string(State().CurrentAverage));
  EXPECT_TRUE(listShown);
  EXPECT_EQ(countAfterListPedals, countBeforeListPedals);
  EXPECT_EQ(shownRow0, tk::FormatZeros("000", averageAtB));

  // The shown insertion was dropped; the end inserted the final average once.
  tk::IniFile ini = Profile(run);
  EXPECT_EQ(LookUpCode(ini, "ZORRO"), "12345");
  EXPECT_EQ(LoadTimeText(ini, 0), tk::FormatZeros("000", State().CurrentAverage));
  EXPECT_EQ(LoadNameText(ini, 0), tk::FormatDateToday("dd.mm.yyyy  ") + "ZORRO");
  for (int row = 1; row < 10; ++row) {
    EXPECT_EQ(LoadTimeText(ini, row), "999") << row;
    EXPECT_EQ(LoadNameText(ini, row), std::string(DefaultNameText)) << row;
  }
}

TEST(WholeRun, DeletingOwnRowsWithSpaceEndsTheProgram) {
  ProgramRun run;
  // A list that already holds one row of the player and one of somebody else.
  {
    tk::IniFile ini(run.profilePath().string());
    SaveRow(ini, 0, "300", "01.02.2026  ZORRO");
    SaveRow(ini, 1, "400", "01.02.2026  OTHER");
  }
  std::vector<Outcome> outcomes;
  double ready = run.enterAndReachTest("ZORRO", "12345");
  bool barShown = false;
  PlayMixed(run, ready, 0, 1, outcomes, [&](double end) {
    run.keyAt(end + 100, 'B', "B");
    run.backend.actionAt(end + 200, [&] { barShown = List().Visible() && List().Height() == 422; });
    run.backend.tapAt(end + 300, tk::VK_SPACE, " ", 50);
  });
  run.backend.setStopAt(ready + 60000);
  run.run();
  EXPECT_TRUE(barShown);
  EXPECT_LT(run.backend.nowMs(), ready + 30000);  // ended by the deletion, not by the safety stop
  tk::IniFile ini = Profile(run);
  EXPECT_EQ(LoadTimeText(ini, 0), "400");
  EXPECT_EQ(LoadNameText(ini, 0), "01.02.2026  OTHER");
  for (int row = 1; row < 10; ++row) EXPECT_EQ(LoadNameText(ini, row), std::string(DefaultNameText)) << row;
}

}  // namespace
