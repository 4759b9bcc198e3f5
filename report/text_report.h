// The printed report: one table of the runs, one of the nicknames.
#pragma once

#include <optional>
#include <string>

#include "report/statistics.h"

namespace report {

struct ReportHeading {
  size_t files = 0;
  size_t skippedLines = 0;
  std::optional<std::string> nickname;  // the --nickname filter, if given
};

std::string FormatReport(const Summary& summary, const ReportHeading& heading);

// Milliseconds with one decimal and a decimal comma ("245,3"); "–" for none.
std::string FormatMs(std::optional<double> ms);
// A signed change ("+4,0", "-12,5", "0,0").
std::string FormatChange(double ms);
// A share as a percentage with one decimal ("12,5 %"); "–" for none.
std::string FormatPercent(std::optional<double> share);
// The rule the times' figures follow, as the report's first line says it.
std::string FigureRuleText(const FigureRule& rule);

}  // namespace report
