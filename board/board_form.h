// The board form TForm1: the program's main window. It shows the board's
// model (BoardState, board_state.h) and holds the controls that draw it.
//
// One class in three files:
//   board_form.cpp - the form: its controls, the screen and its phases
//   trials.cpp     - the reaction trial controller (pedals, timers, stamps); the
//                    rules it follows are in trial_rules.h
//   keyboard.cpp   - the keyboard: Escape, the best list on B, the nickname entry
//
// Names: the model, the controls and the handlers keep the names the program
// has always given them (state, Timer1, rotd, FormKeyUp, ...); what the
// toolkit or the start-up calls is camelCase (onCreate, attachBestList);
// private data ends in an underscore.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "board/board_state.h"
#include "board/trial_report.h"
#include "board/trial_rules.h"
#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/ini_file.h"
#include "toolkit/picture.h"
#include "toolkit/timer.h"

class TLumoFade;
class TForm3;

class TForm1 : public tk::Form {
 public:
  // CounterFrequency: ticks a second of the high-resolution counter, which
  // the reaction time divides by.
  TForm1(tk::Application& app, int64_t CounterFrequency);
  ~TForm1() override;

  // The best list the board opens on B; the main block attaches it once it
  // has created it.
  void attachBestList(TForm3& list) { bestList_ = &list; }
  // Whoever is told of each decided trial (a record the user asked for);
  // without one the board reports nothing.
  void reportTrialsTo(TrialReport* report) { trialReport_ = report; }

  BoardState state;
  const int64_t CounterFrequency;
  // The profile file, from FormCreate to FormDestroy.
  std::unique_ptr<tk::IniFile> ProfileIni;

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
  // Escape and a termination request from outside end the program here.
  void EscapeProgram();

  // The trial controller: each handler calls its rule (trial_rules.h).
  void PedalMessage(tk::Msg& Msg, bool& Handled);
  void ArmTrial();
  void LampOnset(tk::Timer* Sender);
  void ShowLampPattern();  // paints the lamps lit at the onset, then stamps it
  void LeftPedalUp();
  void RightPedalUp();
  void PedalsUp();
  // The window has the keyboard back: a trial under way is void, the board
  // ready again once both pedals are up.
  void KeyboardRegained();
  void AwaitPedalsUp();
  void AlertBeep();

  // The keyboard.
  void OpenBestList();
  void CompleteEntry();
  void RemoveLastCharacter();
  void AddCharacter(uint16_t Key);

  // Brings the controls up to the model: every lamp, label and entry field.
  // The application calls it before anything is painted (OnBeforePaint).
  void ShowState();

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
  // Carries out a rule's step: the new state, the timers, the beep, the report.
  void Apply(trial::Step step);
  // Tells the listener, if any, how the trial just decided went.
  void ReportTrial(const DecidedTrial& trial);

  TForm3* bestList_ = nullptr;
  TrialReport* trialReport_ = nullptr;

 public:
  // The pictures FormCreate makes, each freed once it has served.
  std::unique_ptr<tk::Bitmap> Backdrop;
  std::unique_ptr<tk::Picture> PlainPicture;
  std::unique_ptr<tk::Picture> ScenePicture;
};

// The random parts of a trial: its pattern (1 .. 7) and its wait (100 .. 3500 ms).
uint8_t DrawLampPattern();
uint32_t DrawWaitMs();

// Reads both pedals now: left, right.
bool LeftPedalHeld();
bool RightPedalHeld();
