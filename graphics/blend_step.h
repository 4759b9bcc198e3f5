// One step of the cross-fade: every byte of show becomes
// (f * (32 - w) + t * w) div 32, with f and t the bytes at the same place in
// from and to, over a flat run of bytes (rows and padding alike).
//
// BlendStep picks the fastest path the processor has, once; the paths are
// exposed so tests can hold each one to the formula.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using BlendStepFn = void (*)(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w);

// w is clamped to 0 .. 32; a weight of 0 writes nothing.
void BlendStep(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w);

// 32-bit words, two channels a multiplication, then a byte tail. Any processor.
void BlendStepPortable(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w);
// 16 bytes at a time (x86-64 always has SSE2).
void BlendStepSse2(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w);
// 32 bytes at a time; call only where BlendStepHasAvx2() says so.
void BlendStepAvx2(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w);
bool BlendStepHasAvx2();

struct BlendStepPath {
  const char* name;
  BlendStepFn fn;
};
// Every path this processor can run, the portable one first, the one
// BlendStep uses last.
std::vector<BlendStepPath> BlendStepPaths();
