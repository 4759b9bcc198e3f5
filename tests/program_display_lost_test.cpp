// The display lost in the test phase (the X server ended): the backend hands
// the end to the application, which destroys the forms in order and ends the
// process, so the profile gets what an Escape would have saved. The run
// happens in a child process, since the end is the process's end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "tests/program_run_support.h"

namespace {

using testrun::ProgramRun;

// Plays trials, releasing the pedal a single lamp asks for and holding
// through the rest, until at least two are done and one was measured.
void PlayUntilMeasured(ProgramRun& run) {
  using testrun::Pedal;
  using testrun::Reaction;
  bool measured = false;
  for (int played = 0; played < 2 || !measured; ++played) {
    testrun::TrialSeen seen = run.playTrial([](int p) {
      if (p == 1) return Reaction{Pedal::Left, 210};
      if (p == 2) return Reaction{Pedal::Right, 230};
      return Reaction{Pedal::None};
    });
    measured = measured || seen.pattern <= 2;
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  return text;
}

struct LossCase {
  const char* name;
  bool listOpen;  // lost while the best list is shown, with the average inserted
};

class DisplayLost : public ::testing::TestWithParam<LossCase> {};

TEST_P(DisplayLost, InTheTestPhaseTheRunEndsAsWithEscape) {
  const bool listOpen = GetParam().listOpen;
  int report[2], err[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(err), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    close(err[0]);
    dup2(err[1], 2);
    ProgramRun run;
    std::string dir = run.dir.string() + "\n";
    (void)!write(report[1], dir.data(), dir.size());
    run.start();
    run.advanceTo(ProgramRun::kEntryStart);
    run.enterAndReachTestNow("ZORRO", "12345");
    PlayUntilMeasured(run);
    if (listOpen) run.tapKey('B', "B");
    run.advanceBy(250);
    if (!listOpen || (run.list && run.list->Visible())) {  // else the test fails on the missing average
      std::string average = std::to_string(run.state().CurrentAverage) + "\n";
      (void)!write(report[1], average.data(), average.size());
      // From the program's own wait, as the backend notices a loss.
      run.backend.actionAt(run.now() + 1, [&] { run.backend.loseDisplay(); });
      run.advanceBy(10);
    }
    run.finish();
    _exit(0);  // the loop came back: the loss was not taken as the end
  }
  close(report[1]);
  close(err[1]);
  std::string said = ReadAll(report[0]);
  std::string errors = ReadAll(err[0]);
  close(report[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);

  size_t cut = said.find('\n');
  ASSERT_NE(cut, std::string::npos) << said;
  std::filesystem::path dir = said.substr(0, cut);
  std::string average = said.substr(cut + 1);
  ASSERT_FALSE(average.empty()) << "the run did not reach the loss";
  average.pop_back();

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), tk::Application::kDisplayLostExitCode);
  EXPECT_EQ(errors, "Ampelwache: die Verbindung zum Bildschirm ist verloren; der Lauf wurde wie mit Esc beendet\n");
  {
    tk::IniFile ini((dir / "Ampelwache.ini").string());
    EXPECT_EQ(LookUpCode(ini, "ZORRO"), "12345");
    EXPECT_LT(std::stoi(average), 999);
    EXPECT_EQ(LoadTimeText(ini, 0), tk::formatZeros("000", static_cast<uint32_t>(std::stoul(average))));
    EXPECT_EQ(LoadNameText(ini, 0), tk::formatDateToday("dd.mm.yyyy  ") + "ZORRO");
    // Entered once: the list's shown insertion does not stay beside it.
    EXPECT_EQ(LoadNameText(ini, 1), std::string(DefaultNameText));
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLost,
                         ::testing::Values(LossCase{"OnTheBoard", false}, LossCase{"WhileTheBestListShows", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
