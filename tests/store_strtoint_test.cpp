// The run-time library's integer conversion, which also decides what the
// unscrambler accepts as a group.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "toolkit/system.h"

namespace {

// Runs a table of texts through tk::TryStrToInt and tk::StrToIntDef, which must agree on what
// counts as a number. Each row pairs a text with its expected value, or with nothing where the
// conversion must fail, and its name becomes part of the test's name.
struct Case {
  const char* name;
  std::string text;
  std::optional<int32_t> value;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Decimal texts must fit the signed range, but prefixed hex may fill all 32 bits and is taken as a
// signed bit pattern: 2147483648 fails while $80000000 gives kMin. A minus then negates that
// result, so -$FFFFFFFF is 1. Blanks may only lead, and a sign goes before the prefix, not after
// it.
const Case kCases[] = {
    {"zero", "0", 0},
    {"plain", "42", 42},
    {"leading zeros", "007", 7},
    {"leading blanks", "   42", 42},
    {"plus", "+42", 42},
    {"minus", "-42", -42},
    {"largest", "2147483647", kMax},
    {"smallest", "-2147483648", kMin},
    {"just too large", "2147483648", std::nullopt},
    {"just too small", "-2147483649", std::nullopt},
    {"far too large", "99999999999999999999999", std::nullopt},
    {"many leading zeros", "000000000000000000001", 1},
    {"empty", "", std::nullopt},
    {"blanks only", "   ", std::nullopt},
    {"sign only", "-", std::nullopt},
    {"trailing blank", "42 ", std::nullopt},
    {"inner blank", "4 2", std::nullopt},
    {"blank after sign", "- 42", std::nullopt},
    {"tab is no blank", "\t42", std::nullopt},
    {"trailing letter", "42a", std::nullopt},
    {"two signs", "--1", std::nullopt},
    {"exponent", "1e3", std::nullopt},
    {"decimal point", "1.0", std::nullopt},
    {"embedded NUL", std::string("12\0", 3), std::nullopt},
    {"dollar", "$1F", 31},
    {"dollar lower case", "$1f", 31},
    {"x", "x1F", 31},
    {"X", "X1F", 31},
    {"0x", "0x1F", 31},
    {"0X", "0X1F", 31},
    {"blanks before hex", "  $10", 16},
    {"minus before dollar", "-$1F", -31},
    {"minus before 0x", "-0x1", -1},
    {"plus before dollar", "+$10", 16},
    {"prefix only", "$", std::nullopt},
    {"0x only", "0x", std::nullopt},
    {"sign after prefix", "$-1", std::nullopt},
    {"two prefixes", "0x0x1", std::nullopt},
    {"no hex digit", "$1G", std::nullopt},
    {"hex digits without prefix", "1F", std::nullopt},
    {"hex all 32 bits", "$FFFFFFFF", -1},
    {"hex top bit", "$80000000", kMin},
    {"hex minus all bits", "-$FFFFFFFF", 1},
    {"hex over 32 bits", "$100000000", std::nullopt},
    {"hex leading zeros", "$0000000001", 1},
};

class TryStrToIntTest : public testing::TestWithParam<Case> {};

TEST_P(TryStrToIntTest, ConvertsOrFails) {
  const Case& c = GetParam();
  EXPECT_EQ(tk::TryStrToInt(c.text), c.value) << '"' << c.text << '"';
  // No row expects 12345, so getting it back can only mean that the default was used.
  EXPECT_EQ(tk::StrToIntDef(c.text, 12345), c.value.value_or(12345));
}

// Test names may not hold blanks or punctuation, so "blank after sign" becomes blank_after_sign.
// Names must still differ after this change, as each test needs its own. The cast keeps isalnum
// defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Table, TryStrToIntTest, testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
