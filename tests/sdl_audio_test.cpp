// The beep: the tone's samples, the tone reaching SDL's disk driver, and a
// machine without sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/case_name.h"
#include "toolkit/sdl/sdl_audio.h"

namespace {

// Sign changes from below to at-or-above zero.
int RisingCrossings(const std::vector<int16_t>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++n;
  return n;
}

struct ToneCase {
  int frequency;
  int lengthMs;
  int rate;
};

class Tones : public ::testing::TestWithParam<ToneCase> {};

TEST_P(Tones, HaveTheirPitchLengthAndQuietEnds) {
  const ToneCase& c = GetParam();
  tk::ToneShape shape;
  shape.frequencyHz = c.frequency;
  shape.lengthMs = c.lengthMs;
  std::vector<int16_t> s = tk::ToneSamples(shape, c.rate);
  ASSERT_EQ(s.size(), static_cast<size_t>(c.rate * c.lengthMs / 1000));
  int cycles = RisingCrossings(s, 0, s.size());
  int expected = c.frequency * c.lengthMs / 1000;
  EXPECT_NEAR(cycles, expected, 1);
  // Starts and ends at silence (no click), loud in the middle.
  EXPECT_EQ(s.front(), 0);
  EXPECT_LE(std::abs(s.back()), 300);
  int16_t peak = 0;
  for (size_t i = s.size() / 3; i < 2 * s.size() / 3; ++i) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s[i])));
  EXPECT_NEAR(peak, 0.3 * 32767, 400);
}

INSTANTIATE_TEST_SUITE_P(Table, Tones,
                         ::testing::Values(ToneCase{800, 120, 48000}, ToneCase{800, 120, 44100},
                                           ToneCase{440, 500, 22050}),
    [](const auto& info) { return CaseName(std::to_string(info.param.frequency) + " Hz " + std::to_string(info.param.lengthMs) +
                                  " ms at " + std::to_string(info.param.rate)); });

class AudioDriver : public ::testing::Test {
 protected:
  void use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  ~AudioDriver() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
};

TEST_F(AudioDriver, TheToneReachesTheDevice) {
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("ampelwache-beep-" + std::to_string(::getpid()) + ".raw");
  use("disk");
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    tk::Beeper beeper;
    beeper.beep();
    ASSERT_TRUE(beeper.hasDevice());
    // The disk driver plays at the pace of a sound card; wait for the queue
    // to drain (bounded), then close the device to flush the file.
    for (int i = 0; i < 200 && beeper.queuedBytes() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(beeper.queuedBytes(), 0u);
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  // Find the loud stretch and count its cycles: 120 ms of 800 Hz.
  size_t first = s.size(), last = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > 1000) {
      first = std::min(first, i);
      last = i;
    }
  ASSERT_LT(first, last) << "no tone in " << s.size() << " samples";
  double seconds = static_cast<double>(last - first) / 48000.0;
  EXPECT_NEAR(seconds, 0.120, 0.015);
  EXPECT_NEAR(RisingCrossings(s, first, last + 1) / seconds, 800, 40);
}

TEST_F(AudioDriver, NoDeviceMeansNoToneAndNoTrouble) {
  use("no-such-driver");
  tk::Beeper beeper;
  beeper.beep();
  beeper.beep();
  EXPECT_FALSE(beeper.hasDevice());
  EXPECT_EQ(beeper.queuedBytes(), 0u);
}

}  // namespace
