// The machine check on a backend whose window cannot be opened: the machine
// is not testable there, and the line on standard error says why.
#include <gtest/gtest.h>

#include <string>

#include "check/check_command.h"
#include "check/screen_run.h"
#include "toolkit/headless/headless_backend.h"

namespace {

struct SilentKeys : check::KeySender {
  void sendKey(Key, bool) override {}
};
struct BlankScreen : check::ScreenReader {
  bool pixelIs(int, int, bool) override { return false; }
};

TEST(CheckWithoutAWindow, IsUntestableWithTheBackendsReason) {
  tk::HeadlessBackend backend;
  backend.setWindowFails("das Fenster lässt sich nicht öffnen (Fehler 5)");
  SilentKeys keys;
  BlankScreen screen;
  check::ScreenRun run(3, keys, screen);
  check::Station station;
  station.display = ":7";

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = check::MeasureAndJudge(3, run, backend, station);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(code, check::kExitUntestable);
  EXPECT_EQ(err,
            "ampelwache-check: das Fenster lässt sich nicht öffnen (Fehler 5); dieser Rechner kann hier nicht geprüft "
            "werden\n");
  // Only the opening line: no rows and no verdict without a run.
  EXPECT_EQ(out, "Prüfung auf :7 mit 3 Versuchen je Pfad; bitte keine Taste drücken\n");
}

}  // namespace
