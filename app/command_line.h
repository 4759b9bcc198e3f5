// The program's options. A plain start has none and behaves as it always
// did; every option is something a user asks for.
#pragma once

#include <string>
#include <vector>

#include "toolkit/result/result.h"

inline constexpr const char* kUsage = "Aufruf: ampelwache [--record DATEI]";

struct CommandLine {
  enum Action { Run, Help } action = Run;
  std::string recordPath;  // --record FILE: one CSV line a decided trial ("" for none)
};

// The options, or what is wrong with them.
tk::Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);
