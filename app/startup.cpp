#include "app/startup.h"

#include "app/windows_version.h"
#include "assets/pictures.h"
#include "toolkit/process.h"
#include "toolkit/system.h"

tk::Result<int64_t> CheckMachine(tk::Backend& backend) {
  const int64_t CounterFrequency = backend.counterFrequency();
  if (CounterFrequency == 0) return tk::Error("Hardware-Voraussetzung ist nicht gegeben");
  tk::ScreenInfo screen = backend.screen();
  if (screen.bitsPerPixel < 24) return tk::Error("Farbtiefe muss mindestens 24 Bit betragen");
  if (screen.width < 800 || screen.height < 600)
    return tk::Error("Bildschirg\xF6\xDF" "e muss mindestens 800x600 Pixel sein");
  if (WindowsVersionCode(backend.version()) < 4) return tk::Error("Das Programm l\xE4uft erst ab Windows NT 4");
  return CounterFrequency;
}

ProgramForms CreateForms(tk::Application& app, int64_t CounterFrequency) {
  TForm1& board = app.CreateForm<TForm1>(CounterFrequency);
  return {board, CreateBestListForm(app, board)};
}

TForm3::ProfileSource BoardProfile(TForm1& board) {
  return [&board] { return board.ProfileIni.get(); };
}

TForm3::ResultSource RunResult(tk::Application& app, TForm1& board) {
  return [&app, &board]() -> std::optional<PlayerResult> {
    if (!app.windowOpened()) return std::nullopt;
    return PlayerResult{board.state.Nickname, board.state.CurrentAverage};
  };
}

int RunProgram(tk::Backend& backend, TrialReport* report) {
  tk::Application app(backend);
  app.ProcessMessages();

  tk::Result<tk::InstanceGuard> claimed = tk::InstanceGuard::claim(kInstanceName);
  if (!claimed) {
    // Without a claim a second copy could run: refuse, and say why.
    tk::ShowNotice(tk::Notice::Failure, "die Sperre gegen eine zweite laufende Kopie kann nicht gesetzt werden (" +
                                            std::string(claimed.error().what()) + ")");
    return 1;
  }
  tk::InstanceGuard& guard = claimed.value();
  // Another copy holds the claim: end at once and silently, touching nothing.
  if (!guard.acquired()) return 0;

  tk::Result<int64_t> CounterFrequency = CheckMachine(backend);
  if (!CounterFrequency) {
    tk::ShowMessage(CounterFrequency.error().what());
  } else if (tk::Result<std::string> ownPath = backend.executablePath(); !ownPath) {
    // The profile file lives beside the executable: without its path there
    // is no profile to use.
    tk::ShowNotice(tk::Notice::Failure,
                   "der eigene Pfad des Programms ist nicht lesbar, daher ist seine Profildatei nicht zu finden (" +
                       std::string(ownPath.error().what()) + ")");
    return 1;
  } else {
    app.Title = "Ampelwache";
    app.Icon = assets::ProgramIcon();
    CreateForms(app, CounterFrequency.value()).Form1.reportTrialsTo(report);
    // After a loop Run has destroyed the forms. Without a window they are
    // still there and go with the application below; the best list then
    // finds no run to enter or save.
    if (tk::Result<void> shown = app.Run(); !shown) {
      // No visible window: say so where a person starting it will look.
      tk::ShowNotice(tk::Notice::Failure, shown.error().what());
      guard.release();
      return 1;
    }
  }
  guard.release();
  return 0;
}
