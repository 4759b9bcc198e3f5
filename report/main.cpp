// ampelwache-report: figures and plots of record files.
#include <cairo.h>

#include <iostream>
#include <string>
#include <vector>

#include "report/report_command.h"
#include "report/report_plots.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = report::RunReport(args, std::cout, std::cerr, report::WriteReportPicture);
  // Lets go of cairo's font caches, so leak checkers see only real leaks.
  cairo_debug_reset_static_data();
  return code;
}
