/*
 * Copies the arguments after the program's name, bytes unchanged.
 */
#include "report/utf8_system.h"

namespace report {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace report
