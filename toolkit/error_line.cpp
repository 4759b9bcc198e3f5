/*
 * Prints prefix and text in one call, by length, since views need no terminator.
 */
#include "toolkit/error_line.h"

#include <cstdio>

namespace tk {

void WriteErrorLine(std::string_view text) {
  std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(kErrorLinePrefix.size()), kErrorLinePrefix.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace tk
