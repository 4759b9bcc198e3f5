// The operating system's version in the fields the start-up reads. This
// kernel stands in the NT family: a multi-user kernel with protected memory,
// which is what that family means to the program.
#pragma once

#include <string_view>

#include "toolkit/backend.h"

namespace tk {

// From a kernel release text such as "6.1.0-18-amd64": platform 2, major 6,
// minor 1, build 0. Not ok when the text does not start with major.minor.
VersionInfo VersionFromRelease(std::string_view release);

// The running kernel's (uname).
VersionInfo RunningVersion();

}  // namespace tk
