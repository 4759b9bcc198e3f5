// The check apart from its platform: the command line, the measuring run on a
// started backend, the rows and the verdict. Each platform's main gives what
// differs: how keys are sent and pixels read, and its words for them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/display_figures.h"
#include "check/options.h"
#include "check/screen_run.h"
#include "toolkit/backend.h"

namespace check {

inline constexpr int kExitFit = 0, kExitUnfit = 1, kExitUntestable = 2;

// Prints why, on standard error; returns kExitUntestable.
int Untestable(const std::string& why, const char* consequence = "dieser Rechner kann hier nicht geprüft werden");

// --help or a bad command line answered: its exit code. nullopt: measure.
// `pixelsAt` ends the help's "a presented frame to its pixels ...".
std::optional<int> AnswerCommandLine(const tk::Result<Options>& options, const char* pixelsAt);

// What the platform's main knows of where the check runs.
struct Station {
  std::string display;                       // "Prüfung auf <display> ..."
  std::function<std::string()> presentPath;  // read after the run
  std::function<std::string()> priority;     // the same
  std::function<bool()> realtime;            // the run had a real-time priority (for the closing line)
  std::string unreadable;                    // why the screen gives no pixels back
  std::string noKeys;                        // why no sent key arrived
  // The display's reports of the frames numbered first .. last, and why its
  // frame times are not the flip's ("" where they are). Without them the
  // display row is left out.
  std::function<std::vector<DisplayReport>(uint64_t first, uint64_t last)> displayReports;
  std::function<std::string()> untied;
  // The refresh period the system reports (ms, NaN: none), for a row whose
  // reports give none; unset where it reports none.
  std::function<double()> reportedPeriodMs;
  // What to change where the onset is not tied to the display ("" for the
  // X server's remedies).
  std::string untiedRemedy;
};

// On a started backend, with the run's driver thread already going: the run,
// its rows and the verdict on standard output. Returns the exit code.
int MeasureAndJudge(int trials, ScreenRun& run, tk::Backend& backend, const Station& station);

}  // namespace check
