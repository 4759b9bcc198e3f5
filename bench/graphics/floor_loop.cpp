/*
 * ORs two byte buffers into a third with one of two identical loops, chosen by the processor's
 * abilities on the first call and kept for later ones.
 */
#include "bench/graphics/floor_loop.h"

namespace {

void floorDefault(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(a[i] | b[i]);
}

// The attribute permits AVX2 instructions in this function alone; calling it on a processor
// without them would fault, so FloorLoop checks first.
__attribute__((target("avx2"))) void floorAvx2(uint8_t* __restrict out, const uint8_t* __restrict a,
                                               const uint8_t* __restrict b, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(a[i] | b[i]);
}

}  // namespace

void FloorLoop(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes) {
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
  }();
  if (avx2) {
    floorAvx2(out, a, b, bytes);
  } else {
    floorDefault(out, a, b, bytes);
  }
}
