// The main block: priority, single-instance guard, machine checks, the two
// forms and the message loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "board/board_form.h"
#include "results/best_list_form.h"
#include "toolkit/application.h"
#include "toolkit/backend.h"

constexpr const char* kInstanceName = "30_03_05_ZEM_Ampelwache";

// The checks in their order (counter, colour depth, screen size, version):
// the counter's ticks a second when the machine can run the test (read
// before any form exists; the board's reaction time divides by it), else
// the message of the first check that fails (Windows-1252, for the box).
tk::Result<int64_t> CheckMachine(tk::Backend& backend);

// The two forms, owned by the application: Form1 created first, Form3 second,
// destroyed in the reverse order at the end of the loop.
struct ProgramForms {
  TForm1& Form1;
  TForm3& Form3;
};
ProgramForms CreateForms(tk::Application& app, int64_t CounterFrequency);
// What Form3 reads of the board: its profile file, and at the end the
// player's nickname and the run's average (nothing when the window never
// opened, so there was no run).
TForm3::ProfileSource BoardProfile(TForm1& board);
TForm3::ResultSource RunResult(tk::Application& app, TForm1& board);
// The second of those steps: Form3, reading the profile file and the run's
// result from the board, and attached to it. List may be a form made from
// TForm3 (the tests' records its end), given more arguments after the two
// sources.
template <class List = TForm3, class... More>
List& CreateBestListForm(tk::Application& app, TForm1& board, More&&... more) {
  // Form3 is destroyed before Form1, so the board outlives both sources.
  List& list = app.CreateForm<List>(BoardProfile(board), RunResult(app, board), std::forward<More>(more)...);
  board.attachBestList(list);
  return list;
}

// Runs the program on a backend, from the first message processing to the
// end of the loop: returns the process's exit code. The caller raises the
// priority first. report, when given, is told of every decided trial.
int RunProgram(tk::Backend& backend, TrialReport* report = nullptr);
