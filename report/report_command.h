// The command ampelwache-report: its options, and the whole run on them, apart
// from main so tests can run it with its streams.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/report_plots.h"
#include "report/statistics.h"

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

// nullopt with the reason in `error` for a bad command line.
std::optional<ReportOptions> ParseReportOptions(const std::vector<std::string>& args, std::string& error);

std::string ReportUsage();
std::string ReportHelp();

// Draws and writes a picture: the platform's canvas behind the plot code.
using PictureWriter =
    std::function<bool(const Summary& summary, const std::string& path, PictureKind kind, std::string& error)>;

// `args` without the program name. Prints the report to `out`, the skipped
// lines and faults to `err`; returns the exit code.
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const PictureWriter& writePicture);

}  // namespace report
