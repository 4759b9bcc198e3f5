// The floor for the blend step: a plain loop that reads two buffers and
// writes one over the same bytes, vectorised as far as the processor allows.
#pragma once

#include <cstddef>
#include <cstdint>

void FloorLoop(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes);
