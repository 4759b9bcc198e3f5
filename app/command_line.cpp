/*
 * Reads the arguments in one pass from left to right, stopping at the first error.
 */
#include "app/command_line.h"

tk::Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // No return here: a wrong option after it is still refused.
      line.action = CommandLine::Help;
    } else if (arg == "--record") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return tk::Error("--record braucht eine Datei");
      // Empty names were refused above, so a set path means a repeat.
      if (!line.recordPath.empty()) return tk::Error("--record doppelt angegeben");
      line.recordPath = args[++i];
    } else {
      return tk::Error("unbekannte Option: " + arg);
    }
  }
  return line;
}
