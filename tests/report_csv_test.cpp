// Splitting a record line into its fields: RFC 4180 quoting, and the faults
// that make a line unreadable rather than silently misread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/format/csv_line.h"
#include "tests/case_name.h"

namespace {

using record_format::IsValidUtf8;
using record_format::SplitCsvLine;

// gtest takes only letters, digits and underscores in a parameter's name and refuses duplicates,
// so the spaced names below go through CaseName and must stay distinct.
struct SplitCase {
  const char* name;
  std::string line;
  std::vector<std::string> fields;
};

class CsvSplit : public testing::TestWithParam<SplitCase> {};

// The ASSERT comes first so that a refused line prints its reason and stops, instead of comparing
// half-filled fields.
TEST_P(CsvSplit, GivesTheFields) {
  std::vector<std::string> fields;
  const tk::Result<void> split = SplitCsvLine(GetParam().line, fields);
  ASSERT_TRUE(split) << split.error().what();
  EXPECT_EQ(fields, GetParam().fields);
}

// Each comma outside quotes adds a field, so the three commas of ",x,," give four fields, and an
// empty line still gives one. In the last case the outer two of the four quotes enclose the field
// and the inner pair stands for one quote character.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvSplit,
    testing::Values(SplitCase{"plain", "a,b,c", {"a", "b", "c"}},
                    SplitCase{"empty fields", ",x,,", {"", "x", "", ""}},
                    SplitCase{"empty line is one empty field", "", {""}},
                    SplitCase{"quoted comma", "\"J\xC3\x9CRG,\",b", {"J\xC3\x9CRG,", "b"}},
                    SplitCase{"doubled quotes", "\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
                    SplitCase{"quoted empty", "\"\",1", {"", "1"}},
                    SplitCase{"quoted last field", "1,\"- - -\"", {"1", "- - -"}},
                    SplitCase{"only a quote pair inside", "\"\"\"\"", {"\""}}),
    [](const auto& info) { return CaseName(info.param.name); });

struct FaultCase {
  const char* name;
  std::string line;
  std::string reasonPart;
};

class CsvFault : public testing::TestWithParam<FaultCase> {};

// The error is read only after the split is known to have failed. The reason is searched for a
// part, so the wording around it may change.
TEST_P(CsvFault, IsRefusedWithItsReason) {
  std::vector<std::string> fields;
  const tk::Result<void> split = SplitCsvLine(GetParam().line, fields);
  ASSERT_FALSE(split);
  const std::string error = split.error().what();
  EXPECT_NE(error.find(GetParam().reasonPart), std::string::npos) << error;
}

// Columns count from 1: in ab"c,d the stray quote is the third character, hence "Spalte 3".
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvFault,
    testing::Values(FaultCase{"quote not closed", "a,\"bc", "nicht geschlossen"},
                    FaultCase{"text after closing quote", "\"ab\"c,d", "nach schließendem"},
                    FaultCase{"quote inside plain field", "ab\"c,d", "ohne Anführungszeichen, Spalte 3"},
                    FaultCase{"carriage return inside plain field", "ab\rc,d", "Wagenrücklauf"}),
    [](const auto& info) { return CaseName(info.param.name); });

struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, IsJudged) { EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().valid); }

// The refused texts each break a different rule: \xDC opens a two-byte character but R cannot
// continue it, and the \xC3 at the end lacks its second byte.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8,
                         testing::Values(Utf8Case{"ascii", "Anna!", true},
                                         Utf8Case{"umlaut", "J\xC3\x9CRG", true},
                                         Utf8Case{"four bytes", "\xF0\x9F\x99\x82", true},
                                         Utf8Case{"windows 1252 umlaut", "J\xDCRG", false},
                                         Utf8Case{"cut off at the end", "J\xC3", false},
                                         Utf8Case{"overlong", "\xC0\xAF", false},
                                         Utf8Case{"surrogate", "\xED\xA0\x80", false},
                                         Utf8Case{"lone continuation", "\x80", false}),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
