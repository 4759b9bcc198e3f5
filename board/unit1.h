// The board form TForm1: the program's main window.
//
// One class in three files:
//   trials.cpp   - the reaction trial controller (pedals, lamps, timing, scores)
//   screen.cpp   - the screen and its phases (creation, fades, the test board)
//   keyboard.cpp - the keyboard: Escape, the best list on B, the nickname entry
// The unit-level state below is the board's; its start values are those of a
// fresh program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/ini_file.h"
#include "toolkit/picture.h"
#include "toolkit/timer.h"

class TLumoFade;

struct TBoardFlags {
  bool WaitingForLamps = false;  // a trial is armed and its yellow lamps are not yet shown
  bool EntryOpen = false;        // the title has faded in: the entry takes keys
  bool TrialArmed = true;        // no trial can be armed (until the board is ready, and per trial)
  bool ErrorShown = false;       // the current trial was scored as an error
};

// --- unit-level state of the board ---
extern uint8_t Phase;  // 0 title and entry, 1 fade to the board, 2 test
extern TBoardFlags BoardFlags;
extern uint8_t LampPattern;  // 1 left, 2 right, 3 .. 7 hold, 0 none
extern uint32_t TrialCount;
extern uint32_t TotalMs;
extern uint32_t CurrentAverage;
extern int64_t OnsetStamp;
extern int64_t LeftReleaseStamp;
extern int64_t RightReleaseStamp;
extern int32_t BoardLeft;
extern int32_t BoardTop;
extern std::unique_ptr<tk::Bitmap> Backdrop;
extern std::unique_ptr<tk::Picture> PlainPicture;
extern std::unique_ptr<tk::Picture> ScenePicture;
extern std::unique_ptr<tk::IniFile> ProfileIni;
extern uint8_t EntryCount;  // typed positions of the entry, 0 .. 10
// Set when Timer1 is handed to LampOnset: the board's start-up has ended.
extern bool BoardReady;
// Set while ShowLampPattern waits for its lamps to reach the screen: a release
// handled then cannot be a reaction to them.
extern bool OnsetPending;

// The characters the entry accepts (after upper-casing, a blank stored as 0xB7).
bool InEntryCharSet(unsigned char c);

class TForm1 : public tk::Form {
 public:
  explicit TForm1(tk::Application& app);
  ~TForm1() override;

  // Controls, in creation order (a later one paints over an earlier one).
  std::unique_ptr<TLumoFade> LumoFade1;
  std::unique_ptr<tk::Image> rotd, gruen, gelb1, gelb2, gelb3;
  std::unique_ptr<tk::Label> Label1, Label2;
  std::unique_ptr<tk::Image> Image1, nik, zeich, schild;
  std::unique_ptr<tk::Label> nams, kenns, nam, kenn;
  std::unique_ptr<tk::Image> exis;
  std::unique_ptr<tk::Timer> Timer1, Timer2;

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormPaint();
  void FormDestroy();
  void FormKeyUp(uint16_t& Key);
  void Timer1Timer(tk::Timer* Sender);
  void Timer2Timer(tk::Timer* Sender);

  // The trial controller.
  void PedalMessage(tk::Msg& Msg, bool& Handled);
  void ArmTrial();
  void LampOnset(tk::Timer* Sender);
  void ShowLampPattern();
  void LeftPedalUp();
  void RightPedalUp();
  void PedalsUp();
  void MeasureReaction();
  void TrialError();
  void ScoreResult(int64_t value);
  void AwaitPedalsUp();
  void HideYellows();
  void AlertBeep();

  // The keyboard.
  void OpenBestList();
  void CompleteEntry();
  void RemoveLastCharacter();
  void AddCharacter(uint16_t Key);
  void EscapeProgram();

  void onCreate() override { FormCreate(); }
  void onShow() override { FormShow(); }
  void onPaint() override { FormPaint(); }
  void onKeyUp(uint16_t& key) override { FormKeyUp(key); }
  void onDestroy() override { FormDestroy(); }

 private:
  void CreateControls();
  void ComposeTitle();
  void RunPhaseOneSteps();
  void HoldBoard();
  void CopyEntryToShadows();
};

extern TForm1* Form1;

// The character a key types, as Windows-1252 bytes (0xA0 for none).
std::string KeyToChar(uint16_t vk);

// The random parts of a trial: its pattern (1 .. 7) and its wait (100 .. 3500 ms).
uint8_t DrawLampPattern();
uint32_t DrawWaitMs();

// Reads both pedals now: left, right.
bool LeftPedalHeld();
bool RightPedalHeld();
