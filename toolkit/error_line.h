// The one form of a message on standard error: a line that starts with the
// program's name and a colon, whichever part of the program writes it, so a
// log of several programs tells whose line it is.
#pragma once

#include <string_view>

namespace tk {

inline constexpr std::string_view kErrorLinePrefix = "Ampelwache: ";

// Writes kErrorLinePrefix, text (UTF-8) and a line feed to standard error.
void WriteErrorLine(std::string_view text);

}  // namespace tk
