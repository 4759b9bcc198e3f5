// ScrambleText and UnscrambleText against the stored format: three digits a
// byte, XORed with the key, the key starting again for every text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "store/scramble.h"

namespace {

// Raw group values before the XOR, for building expected plain texts with the
// key the build chose.
std::string Xored(const std::vector<int>& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i)
    out += static_cast<char>(raw[i] ^ static_cast<unsigned char>(ScrambleKey[i % ScrambleKey.size()]));
  return out;
}

std::string Group(unsigned v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%03u", v);
  return buffer;
}

TEST(ScrambleKeyTest, HasSeventeenBytes) { EXPECT_EQ(ScrambleKey.size(), 17u); }

TEST(ScrambleTextTest, FormatAndKeyPosition) {
  const std::string key(ScrambleKey);
  EXPECT_EQ(ScrambleText("", ScrambleKey), "");
  EXPECT_EQ(ScrambleText("A", ScrambleKey), Group('A' ^ static_cast<unsigned char>(key[0])));
  // Every byte equal to its key byte: all groups 000, 17 bytes give 51 digits.
  EXPECT_EQ(ScrambleText(key, ScrambleKey), std::string(51, '0'));
  // The 18th byte meets the first key byte again.
  EXPECT_EQ(ScrambleText(key + key[0], ScrambleKey), std::string(54, '0'));
  EXPECT_EQ(ScrambleText(key + key[1], ScrambleKey).substr(51),
            Group(static_cast<unsigned char>(key[1] ^ key[0])));
  // The key restarts for every text: equal texts scramble equally.
  EXPECT_EQ(ScrambleText("ABCDE", ScrambleKey), ScrambleText("ABCDE", ScrambleKey));
  EXPECT_EQ(ScrambleText("ABC", ScrambleKey), ScrambleText("ABCDE", ScrambleKey).substr(0, 9));
  EXPECT_EQ(ScrambleText("A", ""), "");
}

struct UnscrambleCase {
  const char* name;
  std::string text;
  std::vector<int> raw;  // group values before the XOR; empty: the result is empty
};

const UnscrambleCase kUnscramble[] = {
    {"empty", "", {}},
    {"zero", "000", {0}},
    {"largest scrambled", "255", {255}},
    {"256 wraps to 0", "256", {0}},
    {"999 keeps its low byte", "999", {0xE7}},
    {"300", "300", {44}},
    {"minus one", "-01", {255}},
    {"several groups", "000256999", {0, 0, 0xE7}},
    {"leading blank", " 65", {65}},
    {"dollar", "$41", {0x41}},
    {"x", "x41", {0x41}},
    {"X", "X41", {0x41}},
    {"0x", "0x4", {4}},
    {"0X", "0X4", {4}},
    {"plus", "+12", {12}},
    {"letter", "0A5", {}},
    {"inner blank", "1 2", {}},
    {"trailing blank", "12 ", {}},
    {"three blanks", "   ", {}},
    {"blank after sign", "- 1", {}},
    {"bad group after good ones", "000001abc", {}},
    {"NUL byte", std::string("0\0" "1", 3), {}},
    {"length 1", "1", {}},
    {"length 2", "12", {}},
    {"length 4", "1234", {}},
    {"length 50", std::string(50, '1'), {}},
};

class UnscrambleTextTest : public testing::TestWithParam<UnscrambleCase> {};

TEST_P(UnscrambleTextTest, Decodes) {
  const UnscrambleCase& c = GetParam();
  EXPECT_EQ(UnscrambleText(c.text, ScrambleKey), Xored(c.raw)) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, UnscrambleTextTest, testing::ValuesIn(kUnscramble), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(ScrambleRoundTripTest, AnyBytesComeBack) {
  std::mt19937 rng(20050330);
  std::uniform_int_distribution<int> length(0, 60), byte(0, 255);
  for (int n = 0; n < 500; ++n) {
    std::string plain;
    int len = length(rng);
    for (int i = 0; i < len; ++i) plain += static_cast<char>(byte(rng));
    if (n % 3 == 0) plain += std::string("\x00\xFF", 2);
    std::string scrambled = ScrambleText(plain, ScrambleKey);
    ASSERT_EQ(scrambled.size(), 3 * plain.size());
    for (size_t i = 0; i < scrambled.size(); i += 3) {
      std::string group = scrambled.substr(i, 3);
      ASSERT_TRUE(group.find_first_not_of("0123456789") == std::string::npos) << group;
      ASSERT_LE(std::stoi(group), 255) << group;
    }
    ASSERT_EQ(UnscrambleText(scrambled, ScrambleKey), plain);
  }
}

}  // namespace
