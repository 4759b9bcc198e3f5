// The program's icon as its executable carries it for the system's shell
// (Windows: icon group 1 and the images it names), put back together as the
// bytes of an .ico file. One copy then serves both the shell and the window,
// instead of a second one compiled in beside the resource.
#pragma once

#include <cstdint>
#include <vector>

namespace tk {

// Empty where the executable has no such icon (a test program, or a system
// whose executables carry no resources).
std::vector<uint8_t> ExecutableIconFile();

}  // namespace tk
