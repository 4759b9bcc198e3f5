// What the board tells about each trial it decides, for whoever listens (the
// per-trial record). The board owns this interface and knows nothing of what
// is done with a report; without a listener it reports nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How a trial was decided.
enum class TrialOutcome {
  Hit,         // the pedal the pattern asked for, within the window
  Early,       // a release before the lamps
  WrongPedal,  // under a left or right lamp, the other pedal (or both)
  Miss,        // under a left or right lamp, no release within the window
  HoldBroken,  // under a hold pattern, a release
  HoldPassed,  // under a hold pattern, both pedals held through the window
};

struct DecidedTrial {
  std::string nickname;  // as registered, Windows-1252
  uint8_t pattern = 0;   // LampPattern, 1 .. 7
  uint32_t waitMs = 0;   // the random wait drawn for the trial
  TrialOutcome outcome = TrialOutcome::Early;
  std::optional<int64_t> reactionUs;  // a hit's time from the counter, in microseconds
  std::string shown;                  // what the display showed: the time, "Fehler" or "- - -"
  uint32_t average = 0;               // the running average shown after it
  std::string released{};             // the pedals whose release decided it: "L", "R", "LR", or "" for none
  // early: from the arming to the release; wrong_pedal, hold_broken: from the
  // onset to the release; in microseconds.
  std::optional<int64_t> errorUs{};
  bool lampsShown = false;  // the yellow lamps were on the screen when it was decided
};

class TrialReport {
 public:
  virtual ~TrialReport() = default;
  // Called once the trial's timed window is closed, so a listener's work
  // never delays a stamp.
  virtual void trialDecided(const DecidedTrial& trial) = 0;
};
