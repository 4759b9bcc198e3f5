// The command ampelwache-report: its options, and the whole run on them, apart
// from main so tests can run it with its streams.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/result/result.h"

namespace report {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;  // bad options, or no file could be read

struct ReportOptions {
  std::vector<std::string> files;
  std::optional<std::string> nickname;
  std::optional<std::string> png;
  std::optional<std::string> svg;
  bool keepAnticipations = false;      // --mit-antizipationen
  std::optional<unsigned long> maxMs;  // --max-ms N
  bool help = false;
};

// The options, or the reason the command line is bad.
tk::Result<ReportOptions> ParseReportOptions(const std::vector<std::string>& args);

std::string ReportUsage();
std::string ReportHelp();

// `args` without the program name. Prints the report to `out`, the skipped
// lines and faults to `err`; returns the exit code.
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace report
