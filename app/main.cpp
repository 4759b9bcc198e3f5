// Ampelwache: a full-screen reaction-time test.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "record/trial_record.h"
#include "toolkit/process.h"
#include "toolkit/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  // The options come before anything else is touched: a wrong one ends the
  // program before a window opens.
  CommandLine options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (options.action == CommandLine::Help) {
    std::printf("%s\n", kUsage);
    return 0;
  }
  if (options.action == CommandLine::Refuse) {
    std::fprintf(stderr, "ampelwache: %s\n%s\n", options.error.c_str(), kUsage);
    return 2;
  }
  std::unique_ptr<TrialRecord> record;
  if (!options.recordPath.empty()) {
    std::string error;
    record = TrialRecord::open(options.recordPath, error);
    if (!record) {
      std::fprintf(stderr, "ampelwache: the record cannot be written: %s\n", error.c_str());
      return 2;
    }
  }

  // Real-time priority comes first, also in a copy that ends at the next steps.
  tk::raiseToRealtimePriority();
  tk::SdlBackend backend;
  if (!backend.started()) {
    // No screen can be read, so the machine checks would only report a
    // wrong reason: say what failed, as when no visible display can be had.
    std::fprintf(stderr, "Ampelwache: no display could be opened (SDL: %s)\n", backend.startError().c_str());
    return 1;
  }
  int code = RunProgram(backend, record.get());
  if (record) {
    record->finish();
    if (!record->lastError().empty())
      std::fprintf(stderr, "ampelwache: the record is incomplete: %s\n", record->lastError().c_str());
  }
  return code;
}
