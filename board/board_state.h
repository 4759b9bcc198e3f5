// BoardState: the board's state as one plain value, with no widget in it.
// The trial controller, the phases and the entry decide from it and change
// it; TForm1 shows it (ShowState, before anything is painted). The start values below are those of a
// fresh program and are written nowhere else.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TBoardFlags {
  bool WaitingForLamps = false;  // a trial is armed and its yellow lamps are not yet shown
  bool EntryOpen = false;        // the title has faded in: the entry takes keys
  bool TrialArmed = true;        // no trial can be armed (until the board is ready, and per trial)
  bool ErrorShown = false;       // the current trial was scored as an error
};

// An entry field not yet typed: five placeholders.
inline constexpr const char* EmptyField = "\xA4\xA4\xA4\xA4\xA4";

struct BoardState {
  uint8_t Phase = 0;  // 0 title and entry, 1 fade to the board, 2 test; only moves forward
  TBoardFlags BoardFlags;
  uint8_t LampPattern = 0;  // 1 left, 2 right, 3 .. 7 hold, 0 none
  uint32_t WaitMs = 0;      // the random wait drawn for the current trial
  // The start values count as one result of 999 ms.
  uint32_t TrialCount = 1;
  uint32_t TotalMs = 999;
  uint32_t CurrentAverage = 999;
  int64_t OnsetStamp = 0;
  int64_t LeftReleaseStamp = 0;
  int64_t RightReleaseStamp = 0;
  // For the trial's report: when it was armed, which pedals' release decided
  // it (1 left, 2 right, 3 both) and the counter at that release.
  int64_t ArmStamp = 0;
  uint8_t ReleasedPedals = 0;
  int64_t ReleaseStamp = 0;
  int32_t BoardLeft = 0;  // the screen position of the 701 x 385 board area
  int32_t BoardTop = 0;
  uint8_t EntryCount = 0;  // typed positions of the entry, 0 .. 10
  // Set when Timer1 is handed to LampOnset: the board's start-up has ended.
  bool BoardReady = false;
  // Set while ShowLampPattern waits for its lamps to reach the screen: a
  // release handled then cannot be a reaction to them.
  bool OnsetPending = false;
  // The response window is open (Timer2 runs): from the lamps' onset until
  // the trial is decided or the window ends.
  bool ResponseWindowOpen = false;
  // The best list is open over the board: pedal events are not acted on.
  bool BestListShown = false;

  // --- what the board shows ---
  // The red lamp is lit where the board picture shows it, until its dark
  // picture (rotd) covers it.
  bool RedLit = true;
  bool GreenLit = false;
  std::array<bool, 3> YellowLit{};  // left, middle, right
  std::string Display = "999";      // Label1: the last result
  bool DisplayShown = false;
  bool AverageShown = false;  // Label2: CurrentAverage, from the end of the start-up
  // The entry: nickname and code as typed (a blank as 0xB7, untyped places
  // as 0xA4), shown with their shadows while the entry is open.
  std::string Nickname = EmptyField;
  std::string Code = EmptyField;
  bool EntryShown = false;
  bool NameTaken = false;  // exis: the nickname is registered with another code
};
