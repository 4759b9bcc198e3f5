#include "app/startup.h"

#include <cstdio>

#include "app/windows_version.h"
#include "board/unit1.h"
#include "results/unit3.h"
#include "toolkit/application.h"
#include "toolkit/process.h"
#include "toolkit/system.h"

int64_t CounterFrequency = 0;

std::optional<std::string> CheckMachine(tk::Backend& backend) {
  CounterFrequency = backend.counterFrequency();
  if (CounterFrequency == 0) return std::string("Hardware-Voraussetzung ist nicht gegeben");
  tk::ScreenInfo screen = backend.screen();
  if (screen.bitsPerPixel < 24) return std::string("Farbtiefe muss mindestens 24 Bit betragen");
  if (screen.width < 800 || screen.height < 600)
    return std::string("Bildschirg\xF6\xDF" "e muss mindestens 800x600 Pixel sein");
  if (WindowsVersionCode(backend.version()) < 4) return std::string("Das Programm l\xE4uft erst ab Windows NT 4");
  return std::nullopt;
}

int RunProgram(tk::Backend& backend) {
  tk::Application app(backend);
  app.ProcessMessages();

  tk::InstanceGuard guard(kInstanceName);
  if (!guard.created()) {
    // Without a claim a second copy could run: refuse, and say why.
    std::fprintf(stderr, "Ampelwache: the single-instance claim cannot be taken (%s)\n", guard.error().c_str());
    return 1;
  }
  // Another copy holds the claim: end at once and silently, touching nothing.
  if (!guard.acquired()) return 0;

  if (auto refusal = CheckMachine(backend)) {
    tk::ShowMessage(*refusal);
  } else if (backend.executablePath().empty()) {
    // The profile file lives beside the executable: without its path there
    // is no profile to use.
    std::fprintf(stderr,
                 "Ampelwache: the program's own path cannot be read, so its profile file cannot be found (%s)\n",
                 backend.executablePathError().c_str());
    return 1;
  } else {
    app.Initialize();
    app.Title = "Ampelwache";
    Form1 = &app.CreateForm<TForm1>();
    Form3 = &app.CreateForm<TForm3>();
    bool shown = app.Run();
    // After a loop Run has destroyed the forms. Without a window they are
    // still there and go with the application below: with Form1 cleared
    // first, the best list knows there was no run to enter or save.
    Form1 = nullptr;
    Form3 = nullptr;
    if (!shown) {
      // No visible window: say so where a person starting it will look.
      std::fprintf(stderr, "Ampelwache: %s\n", app.lastError().c_str());
      guard.release();
      return 1;
    }
  }
  guard.release();
  return 0;
}
