// The report's text is UTF-8 throughout: its arguments (nicknames, file
// names), the paths it opens and what it prints. Linux passes UTF-8 as it
// is; Windows gives main its arguments in the ANSI code page and opens narrow
// paths in it, so there the arguments are taken from the wide command line
// and paths are made from UTF-8 (utf8_system_posix.cpp, utf8_system_win32.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace report {

// The arguments after the program's name, in UTF-8. On Windows it also
// switches the console's output to UTF-8, the encoding the report prints.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// A path from its UTF-8 name, on either system.
inline std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace report
