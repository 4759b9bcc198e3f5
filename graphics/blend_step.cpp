#include "graphics/blend_step.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define AW_BLEND_X86 1
#endif

namespace {

int clampWeight(int w) { return std::clamp(w, 0, 32); }

// The bytes the word loop leaves over, and the vector paths' tails.
void blendWords(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, uint32_t w) {
  const uint32_t wf = 32 - w;
  size_t i = 0;
  // Unsigned throughout: a signed shift would drag the sign into the
  // neighbouring channel. With weights of at most 32 no channel's sum
  // (255 * 32) reaches the next one.
  for (; i + 4 <= bytes; i += 4) {
    uint32_t f, t;
    std::memcpy(&f, from + i, 4);
    std::memcpy(&t, to + i, 4);
    const uint32_t high = (((f & 0xFF00FF00u) >> 5) * wf + ((t & 0xFF00FF00u) >> 5) * w) & 0xFF00FF00u;
    const uint32_t low = (((f & 0x00FF00FFu) * wf + (t & 0x00FF00FFu) * w) >> 5) & 0x00FF00FFu;
    const uint32_t r = high | low;
    std::memcpy(show + i, &r, 4);
  }
  for (; i < bytes; ++i) show[i] = static_cast<uint8_t>((from[i] * wf + to[i] * w) >> 5);
}

}  // namespace

void BlendStepPortable(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w) {
  w = clampWeight(w);
  if (w == 0) return;
  blendWords(show, from, to, bytes, static_cast<uint32_t>(w));
}

#ifdef AW_BLEND_X86

void BlendStepSse2(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w) {
  w = clampWeight(w);
  if (w == 0) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i wt = _mm_set1_epi16(static_cast<int16_t>(w));
  const __m128i wf = _mm_set1_epi16(static_cast<int16_t>(32 - w));
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    // 16-bit lanes hold at most 255 * 32 = 8160.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(f, zero), wf),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt)),
                                      5);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(f, zero), wf),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt)),
                                      5);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(show + i), _mm_packus_epi16(lo, hi));
  }
  blendWords(show + i, from + i, to + i, bytes - i, static_cast<uint32_t>(w));
}

__attribute__((target("avx2"))) void BlendStepAvx2(uint8_t* show, const uint8_t* from, const uint8_t* to,
                                                   size_t bytes, int w) {
  w = clampWeight(w);
  if (w == 0) return;
  // Bytes of from and to interleaved, multiplied by (32 - w, w) and summed in
  // one instruction; unpack and pack both work within 128-bit lanes, so the
  // order comes out as it went in.
  const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>((w << 8) | (32 - w)));
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
    const __m256i lo = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(f, t), weights), 5);
    const __m256i hi = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(f, t), weights), 5);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(show + i), _mm256_packus_epi16(lo, hi));
  }
  blendWords(show + i, from + i, to + i, bytes - i, static_cast<uint32_t>(w));
}

bool BlendStepHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#else  // no x86: the vector names fall back to the portable path

void BlendStepSse2(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w) {
  BlendStepPortable(show, from, to, bytes, w);
}
void BlendStepAvx2(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w) {
  BlendStepPortable(show, from, to, bytes, w);
}
bool BlendStepHasAvx2() { return false; }

#endif

std::vector<BlendStepPath> BlendStepPaths() {
  std::vector<BlendStepPath> paths{{"portable", &BlendStepPortable}};
#ifdef AW_BLEND_X86
  paths.push_back({"sse2", &BlendStepSse2});
  if (BlendStepHasAvx2()) paths.push_back({"avx2", &BlendStepAvx2});
#endif
  return paths;
}

void BlendStep(uint8_t* show, const uint8_t* from, const uint8_t* to, size_t bytes, int w) {
  static const BlendStepFn chosen = BlendStepPaths().back().fn;
  chosen(show, from, to, bytes, w);
}
