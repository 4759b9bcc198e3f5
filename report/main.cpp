// ampelwache-report: figures and plots of record files.
#include <iostream>
#include <string>
#include <vector>

#include "report/canvas.h"
#include "report/report_command.h"
#include "report/utf8_system.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = report::Utf8Arguments(argc, argv);
  const int code = report::RunReport(args, std::cout, std::cerr);
  // Lets go of the drawing library's caches, so leak checkers see only real leaks.
  report::ReleaseDrawingLibrary();
  return code;
}
