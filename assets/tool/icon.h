// The program's icon: the lamp board's five lamps, lit, on a dark plate.
#pragma once

#include <array>

#include "toolkit/icon_file.h"

namespace draw {

// The sizes Explorer, the task bar and the window manager ask for.
inline constexpr std::array<int, 4> kIconSizes{16, 32, 48, 256};

// The icon drawn at size x size pixels: the red and the green lamp above,
// the three yellow ones below, as on the board; transparent around the plate.
tk::IconImage DrawIcon(int size);

}  // namespace draw
