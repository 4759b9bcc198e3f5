// The program's options: a plain start, --record FILE, --help and the refusals.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "case_name.h"

namespace {

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  CommandLine::Action action;
  std::string recordPath;
};

class CommandLineTest : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, Parses) {
  CommandLine line = ParseCommandLine(GetParam().args);
  EXPECT_EQ(line.action, GetParam().action) << line.error;
  EXPECT_EQ(line.recordPath, GetParam().recordPath);
  EXPECT_EQ(line.error.empty(), line.action != CommandLine::Refuse);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    testing::Values(OptionCase{"plain_start", {}, CommandLine::Run, ""},
                    OptionCase{"record", {"--record", "r.csv"}, CommandLine::Run, "r.csv"},
                    OptionCase{"record_a_dash_name", {"--record", "-"}, CommandLine::Run, "-"},
                    OptionCase{"help", {"--help"}, CommandLine::Help, ""},
                    OptionCase{"record_without_file", {"--record"}, CommandLine::Refuse, ""},
                    OptionCase{"record_empty_file", {"--record", ""}, CommandLine::Refuse, ""},
                    OptionCase{"record_twice", {"--record", "a", "--record", "b"}, CommandLine::Refuse, "a"},
                    OptionCase{"unknown", {"--fast"}, CommandLine::Refuse, ""},
                    OptionCase{"bare_argument", {"r.csv"}, CommandLine::Refuse, ""}),
    [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
