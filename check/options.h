// The command line of ampelwache-check: [--trials N] or --help.
#pragma once

#include <string>
#include <vector>

#include "toolkit/result/result.h"

namespace check {

inline constexpr int kDefaultTrials = 100;
inline constexpr int kMostTrials = 100000;
inline constexpr const char* kUsage = "Aufruf: ampelwache-check [--trials N]";

struct Options {
  enum Action { Run, Help } action = Run;
  int trials = kDefaultTrials;
};

// args without the program name. --trials takes a whole number from 1 to
// kMostTrials, as the next argument or after '=', once. A bad line fails with
// what was wrong, for the line above the usage.
tk::Result<Options> ParseOptions(const std::vector<std::string>& args);

}  // namespace check
