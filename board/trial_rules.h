// The reaction trial's rules as pure functions over the board's model: each
// takes the state and what happened (the lamps' wait ran out, a pedal came up
// with its stamp, the response window ended, ...) and returns the new state
// with what the form must do about it: start or stop a timer, beep, report
// the trial it decided. No timer, clock or form is read here.
#pragma once

#include <cstdint>
#include <optional>

#include "board/board_state.h"
#include "board/trial_report.h"

namespace trial {

inline constexpr uint32_t kResponseWindowMs = 999;
inline constexpr int64_t kErrorScoreMs = 999;

enum class TimerOrder { Keep, Start, Stop };
enum class Side { Left, Right };

struct Step {
  BoardState state;
  TimerOrder lampTimer = TimerOrder::Keep;    // Timer1, the random wait of state.WaitMs
  TimerOrder windowTimer = TimerOrder::Keep;  // Timer2, the response window of kResponseWindowMs
  bool beep = false;
  std::optional<DecidedTrial> decided;  // the trial this step decided
  bool awaitPedalsUp = false;           // the board is ready once both pedals are up
};

// The trial armed and its lamps not yet decided on: still to be judged.
bool Undecided(const BoardState& s);
// Both pedals went down on a ready board: a trial may be armed.
bool CanArm(const BoardState& s);

// Arms a trial with its drawn pattern (1 .. 7) and wait (ms) at stamp
// (counter ticks, for the record's time of an early release): the lamps'
// timer starts. Nothing when the board cannot arm (a repeat of the press).
Step Arm(BoardState s, uint8_t pattern, uint32_t waitMs, int64_t stamp = 0);
// The wait ran out: the pattern's lamps light and the response window opens.
// Until OnsetStamped the release cannot be measured (it counts as early).
Step Onset(BoardState s);
// The lamps are on the screen at stamp (counter ticks).
BoardState OnsetStamped(BoardState s, int64_t stamp);
// One pedal came up at stamp (the other is still down). frequency: counter
// ticks a second.
Step Release(BoardState s, Side side, int64_t stamp, int64_t frequency);
// Both pedals are up (the second came up now, at stamp).
Step BothUp(BoardState s, int64_t stamp = 0);
// The response window's timer ran out.
Step WindowEnd(BoardState s);
// The board saw both pedals up after a decided trial (the wait for them).
BoardState PedalsSeenUp(BoardState s);
// The window has the keyboard back after another window had it: a trial
// under way is void, every lamp goes out. pedalsUp: both pedals are up now,
// so the board is ready at once (else once they are).
Step KeyboardBack(BoardState s, bool pedalsUp);

}  // namespace trial
