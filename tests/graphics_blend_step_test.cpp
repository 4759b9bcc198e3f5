// The cross-fade's blend step, every code path this processor has, against
// the formula (f * (32 - w) + t * w) div 32 for every byte pair and weight.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/blend_step.h"

namespace {

// Integer division truncates: f 0, t 255, w 16 gives 4080 / 32 = 127. Weight 0 yields f and weight
// 32 yields t exactly.
uint8_t formula(uint8_t f, uint8_t t, int w) { return static_cast<uint8_t>((f * (32 - w) + t * w) / 32); }

class BlendPaths : public ::testing::TestWithParam<BlendStepPath> {};

TEST_P(BlendPaths, EveryBytePairAtEveryWeight) {
  const BlendStepFn fn = GetParam().fn;
  // Every (f, t) pair once: 65 536 bytes, a multiple of every vector width.
  std::vector<uint8_t> from(65536), to(65536);
  for (size_t i = 0; i < from.size(); ++i) {
    // The low byte of i is f and the high byte is t, so i = 0x1234 pairs f 0x34 with t 0x12 and no
    // pair repeats.
    from[i] = static_cast<uint8_t>(i & 0xFF);
    to[i] = static_cast<uint8_t>(i >> 8);
  }
  for (int w = 0; w <= 32; ++w) {
    std::vector<uint8_t> show(from.size());
    for (size_t i = 0; i < show.size(); ++i) show[i] = static_cast<uint8_t>(~from[i] ^ 0x5A);  // not f, not t
    const std::vector<uint8_t> before = show;
    fn(show.data(), from.data(), to.data(), show.size(), w);
    for (size_t i = 0; i < show.size(); ++i) {
      // At weight 0 a path must leave show as it found it. The fill is f ^ 0xA5, which never
      // equals f, so a path that copied from into show at weight 0 would fail here.
      const uint8_t want = w == 0 ? before[i] : formula(from[i], to[i], w);
      ASSERT_EQ(show[i], want) << GetParam().name << " w " << w << " f " << int(from[i]) << " t " << int(to[i]);
    }
  }
}

// Sizes around the vector widths, at odd offsets: the tails are blended and
// nothing beyond the run is touched.
TEST_P(BlendPaths, OddSizesAndOffsetsBlendTheirTailsAndStopAtTheEnd) {
  const BlendStepFn fn = GetParam().fn;
  // Longer than a 32-byte vector, so a full-width store that starts inside the run still ends
  // within the buffer and shows up as a changed 0xEE.
  constexpr size_t kGuard = 40;
  for (size_t offset : {0u, 1u, 3u}) {
    for (size_t bytes = 0; bytes <= 100; ++bytes) {
      std::vector<uint8_t> from(offset + bytes + kGuard), to(from.size()), show(from.size(), 0xEE);
      for (size_t i = 0; i < from.size(); ++i) {
        from[i] = static_cast<uint8_t>(i * 37 + 11);
        to[i] = static_cast<uint8_t>(255 - i * 53);
      }
      // Keeps the weight in 1..31, so both sources count and weight 0, which writes nothing,
      // cannot hide a missed tail. 100 bytes use weight 8.
      const int w = static_cast<int>(bytes % 31) + 1;
      fn(show.data() + offset, from.data() + offset, to.data() + offset, bytes, w);
      for (size_t i = 0; i < show.size(); ++i) {
        const bool inside = i >= offset && i < offset + bytes;
        ASSERT_EQ(show[i], inside ? formula(from[i], to[i], w) : 0xEE)
            << GetParam().name << " offset " << offset << " bytes " << bytes << " at " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThisMachine, BlendPaths, ::testing::ValuesIn(BlendStepPaths()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlendStep, DispatcherMatchesTheFormulaAndClampsTheWeight) {
  // 1003 is 31 * 32 + 11, so the run does not end on a 16- or 32-byte boundary.
  std::vector<uint8_t> from(1003), to(1003);
  for (size_t i = 0; i < from.size(); ++i) {
    from[i] = static_cast<uint8_t>(i * 7);
    to[i] = static_cast<uint8_t>(i * 13 + 5);
  }
  struct Case {
    int w, effective;
  };
  // 40 acts as 32 and -3 acts as 0, which must leave the 0xC3 fill alone.
  for (const Case& k : {Case{1, 1}, Case{16, 16}, Case{32, 32}, Case{40, 32}, Case{-3, 0}}) {
    std::vector<uint8_t> show(from.size(), 0xC3);
    BlendStep(show.data(), from.data(), to.data(), show.size(), k.w);
    for (size_t i = 0; i < show.size(); ++i)
      ASSERT_EQ(show[i], k.effective == 0 ? 0xC3 : formula(from[i], to[i], k.effective)) << "w " << k.w;
  }
}

TEST(BlendStep, PathsListTheVectorPathsThisMachineHas) {
  const auto paths = BlendStepPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_STREQ(paths.front().name, "portable");
#if defined(__x86_64__)
  // The list ends with the widest path: AVX2 where the processor has it, otherwise SSE2.
  EXPECT_STREQ(paths.back().name, BlendStepHasAvx2() ? "avx2" : "sse2");
#endif
}

}  // namespace
