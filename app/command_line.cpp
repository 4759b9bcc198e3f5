#include "app/command_line.h"

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  auto refuse = [&line](std::string why) {
    line.action = CommandLine::Refuse;
    line.error = std::move(why);
    return line;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Help;
    } else if (arg == "--record") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return refuse("--record braucht eine Datei");
      if (!line.recordPath.empty()) return refuse("--record doppelt angegeben");
      line.recordPath = args[++i];
    } else {
      return refuse("unbekannte Option: " + arg);
    }
  }
  return line;
}
