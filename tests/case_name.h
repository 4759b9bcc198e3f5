// Names for the rows of parameterised tables: the row's own description made
// a valid test name, so a failing row names itself and the names CTest lists
// stay the same from build to build.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

inline std::string CaseName(std::string_view what) {
  std::string name;
  for (char ch : what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name.empty() ? "empty" : name;
}
