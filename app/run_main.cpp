#include "app/run_main.h"

#include "app/command_line.h"
#include "app/startup.h"
#include "record/trial_record.h"
#include "toolkit/process.h"

int RunMain(const std::vector<std::string>& arguments, const BackendStart& startBackend) {
  // The options come before anything else is touched: a wrong one ends the
  // program before a window opens.
  tk::Result<CommandLine> options = ParseCommandLine(arguments);
  if (!options) {
    tk::ShowNotice(tk::Notice::Failure, std::string(options.error().what()) + "\n" + kUsage);
    return 2;
  }
  if (options->action == CommandLine::Help) {
    tk::ShowNotice(tk::Notice::Information, kUsage);
    return 0;
  }
  std::unique_ptr<TrialRecord> record;
  if (!options->recordPath.empty()) {
    tk::Result<std::unique_ptr<TrialRecord>> opened = TrialRecord::open(options->recordPath);
    if (!opened) {
      tk::ShowNotice(tk::Notice::Failure,
                     "die Aufzeichnung kann nicht geschrieben werden: " + std::string(opened.error().what()));
      return 2;
    }
    record = std::move(opened).value();
  }

  // Real-time priority comes first, also in a copy that ends at the next steps.
  tk::raiseToRealtimePriority();
  tk::Result<std::unique_ptr<tk::Backend>> backend = startBackend();
  if (!backend) {
    // No screen can be read, so the machine checks would only report a
    // wrong reason: say what failed.
    tk::ShowNotice(tk::Notice::Failure, backend.error().what());
    return 1;
  }
  int code = RunProgram(*backend.value(), record.get());
  if (record) {
    if (tk::Result<void> finished = record->finish(); !finished)
      tk::ShowNotice(tk::Notice::Failure,
                     "die Aufzeichnung ist unvollständig: " + std::string(finished.error().what()));
  }
  return code;
}
