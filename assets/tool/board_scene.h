// The lamp board: one scene, rendered with any lamps lit.
#pragma once

#include <array>

#include "assets/tool/raster.h"
#include "assets/tool/scene.h"
#include "toolkit/bitmap.h"

namespace draw {

// Lit or dark, in the order of kLamps.
using LampStates = std::array<bool, kLamps.size()>;

// The states the board picture shows: the red lamp lit, every other dark.
LampStates BoardStates();

// The scene as a flat picture on the surround key colour.
tk::Bitmap RenderBoard(const LampStates& lit);

}  // namespace draw
