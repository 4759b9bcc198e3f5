// The program's options: a plain start, --record FILE, --help and the refusals.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "case_name.h"

namespace {

// Feeds each argument list in the table at the bottom to ParseCommandLine and compares the result
// with what the row expects. One test body serves both kinds of row: a row with a refusal text
// must fail with exactly that message, while a row without one must give the stated action and
// record path.
struct OptionCase {
  const char* name;
  // The arguments alone, without the program's name: a plain start is an empty list.
  std::vector<std::string> args;
  // Refused rows leave this at {}, since the test returns before comparing it.
  CommandLine::Action action;
  std::string recordPath;
  std::string refusal;  // the whole message for a line refused, "" for one taken
};

class CommandLineTest : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, Parses) {
  const OptionCase& c = GetParam();
  const tk::Result<CommandLine> line = ParseCommandLine(c.args);
  // The assertion stops the test if the line was taken after all, so error() is read only from a
  // failed result.
  if (!c.refusal.empty()) {
    ASSERT_FALSE(line);
    EXPECT_EQ(line.error().what(), c.refusal);
    return;
  }
  ASSERT_TRUE(line) << line.error().what();
  EXPECT_EQ(line->action, c.action);
  EXPECT_EQ(line->recordPath, c.recordPath);
}

// A dash after --record counts as a file name, but an empty string is refused just like a missing
// one.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    testing::Values(OptionCase{"plain_start", {}, CommandLine::Run, "", ""},
                    OptionCase{"record", {"--record", "r.csv"}, CommandLine::Run, "r.csv", ""},
                    OptionCase{"record_a_dash_name", {"--record", "-"}, CommandLine::Run, "-", ""},
                    OptionCase{"help", {"--help"}, CommandLine::Help, "", ""},
                    OptionCase{"record_without_file", {"--record"}, {}, "", "--record braucht eine Datei"},
                    OptionCase{"record_empty_file", {"--record", ""}, {}, "", "--record braucht eine Datei"},
                    OptionCase{"record_twice",
                               {"--record", "a", "--record", "b"},
                               {},
                               "",
                               "--record doppelt angegeben"},
                    OptionCase{"unknown", {"--fast"}, {}, "", "unbekannte Option: --fast"},
                    OptionCase{"bare_argument", {"r.csv"}, {}, "", "unbekannte Option: r.csv"}),
    [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
