// ampelwache-check: is this machine fit for the reaction test? Runs on the
// user's display, full screen and at the program's priority, on the
// program's own toolkit and SDL backend, and measures the paths a reaction
// time depends on with real X events. Exit code 0: fit, 1: not fit, 2: the
// machine cannot be tested here (or a bad command line).
#include <memory>
#include <string>
#include <vector>

#include "check/check_command.h"
#include "check/options.h"
#include "check/priority.h"
#include "check/screen_run.h"
#include "check/x_display.h"
#include "toolkit/process.h"
#include "toolkit/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  tk::Result<check::Options> options = check::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (auto answered = check::AnswerCommandLine(options, "auf dem X-Server")) return *answered;

  // Two connections of our own: one for the thread that sends keys, one for
  // reading pixels on the main thread (an Xlib connection is not shared).
  tk::Result<std::unique_ptr<check::XDisplay>> keys = check::XDisplay::open();
  if (!keys) return check::Untestable(keys.error().what());
  tk::Result<std::unique_ptr<check::XDisplay>> screen = check::XDisplay::open();
  if (!screen) return check::Untestable(screen.error().what());
  // Two checks on one display would take each other's keys and frames and
  // spoil both: the second is refused, as the program refuses a second copy.
  // A claim that cannot be tried at all does not stop the check.
  tk::Result<tk::InstanceGuard> onlyCheck = tk::InstanceGuard::claim("ampelwache-check", check::XDisplay::name());
  if (onlyCheck && !onlyCheck->acquired())
    return check::Untestable("auf dem Bildschirm " + check::XDisplay::name() +
                                 " läuft schon eine Prüfung; zwei zugleich verdürben beide Messungen",
                             "diese zweite nicht gestartet");
  check::ScreenRun screenRun(options->trials, *keys.value(), *screen.value());

  // As the program starts: real-time priority first, then the backend.
  tk::raiseToRealtimePriority();
  tk::Result<std::unique_ptr<tk::SdlBackend>> started = tk::SdlBackend::start();
  if (!started) return check::Untestable("SDL startet nicht (" + std::string(started.error().what()) + ")");
  tk::SdlBackend& backend = *started.value();
  check::Station station;
  station.display = check::XDisplay::name();
  station.presentPath = [&] { return std::string(backend.presentPath()); };
  station.priority = check::CurrentPriorityText;
  station.realtime = check::CurrentlyRealtime;
  station.unreadable = "der X-Server gibt die Pixel des Fensters nicht zurück (ein Compositor oder Wayland dazwischen?)";
  station.noKeys =
      "keine über XTest gesendete Taste erreichte das Fenster der Prüfung (hat ein anderes Fenster den Tastaturfokus?)";
  station.displayReports = [&](uint64_t first, uint64_t last) {
    std::vector<check::DisplayReport> reports;
    if (const tk::FrameLedger* ledger = backend.frameReports()) {
      for (const tk::FrameCompletion& c : ledger->completions())
        if (c.frame >= first && c.frame <= last)
          reports.push_back({c.msc, c.when.counter, c.skipped, c.when.timing});
    }
    return reports;
  };
  station.untied = [&] { return backend.untied(); };
  return check::MeasureAndJudge(options->trials, screenRun, backend, station);
}
