// ampelwache-check.exe: the machine check on the Win32 backend, with keys
// through SendInput and pixels from the screen's device context. The same
// rows, verdict and exit codes as on Linux: 0 fit, 1 not fit, 2 cannot be
// tested here (or a bad command line).
#include <memory>
#include <string>
#include <vector>

#include "check/check_command.h"
#include "check/dwm_reports.h"
#include "check/options.h"
#include "check/screen_run.h"
#include "check/win32_probes.h"
#include "toolkit/process.h"
#include "toolkit/win32/win32_backend.h"

namespace {

// The class the process got and the main thread's level in it.
std::string PriorityText() {
  const DWORD cls = GetPriorityClass(GetCurrentProcess());
  const std::string thread = "Thread " + std::to_string(GetThreadPriority(GetCurrentThread()));
  switch (cls) {
    case REALTIME_PRIORITY_CLASS:
      return "Echtzeit (REALTIME_PRIORITY_CLASS, " + thread + ")";
    case HIGH_PRIORITY_CLASS:
      return "hoch (HIGH_PRIORITY_CLASS, " + thread + ", keine Echtzeit-Rechte)";
    default:
      return "normal (Klasse " + std::to_string(cls) + ", " + thread + ", keine Echtzeit-Rechte)";
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The rows are UTF-8, as on Linux; the console shows them so.
  SetConsoleOutputCP(CP_UTF8);
  tk::Result<check::Options> options = check::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (auto answered = check::AnswerCommandLine(options, "vom Bildschirm zurückgelesen")) return *answered;

  check::Win32Keys keys;
  tk::Result<std::unique_ptr<check::Win32Screen>> screen = check::Win32Screen::open();
  if (!screen) return check::Untestable(screen.error().what());
  check::ScreenRun screenRun(options->trials, keys, *screen.value());

  // As the program starts: real-time priority first, then the backend.
  tk::raiseToRealtimePriority();
  tk::Result<std::unique_ptr<tk::Win32Backend>> started = tk::Win32Backend::start();
  if (!started) return check::Untestable("die Windows-Anbindung startet nicht: " + std::string(started.error().what()));
  tk::Win32Backend& backend = *started.value();
  check::Station station;
  station.display = check::Win32Screen::name();
  station.presentPath = [] { return std::string("GDI (SetDIBitsToDevice)"); };
  station.priority = PriorityText;
  station.realtime = [] { return GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS; };
  station.unreadable =
      "der Gerätekontext des Bildschirms gibt die Pixel des Fensters nicht zurück (eine Remote-Sitzung oder ein "
      "anderes Fenster davor?)";
  station.noKeys =
      "keine über SendInput gesendete Taste erreichte das Fenster der Prüfung (hat ein anderes Fenster den "
      "Tastaturfokus?)";
  // The display row from the DWM clock's frames: composed frames are tied
  // to the display (DWM's time of the blank that showed them), the stamp
  // after GDI is not.
  station.displayReports = [&](uint64_t first, uint64_t last) {
    return check::DwmDisplayReports(backend.frameReports(), first, last, backend.refreshPeriod(),
                                    backend.counterFrequency());
  };
  station.untied = [&] { return backend.untied(); };
  station.reportedPeriodMs = [&] {
    return check::DwmRefreshPeriodMs(backend.refreshPeriod(), backend.counterFrequency());
  };
  station.untiedRemedy =
      "auf Windows 8 oder neuer mit der Desktopkomposition (DWM) prüfen, die die Zeiten ihrer "
      "Komposition meldet";
  return check::MeasureAndJudge(options->trials, screenRun, backend, station);
}
