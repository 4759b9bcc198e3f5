/*
 * Runs ParseOptions over a table of command lines and checks each for either the parsed action and
 * count or a part of the error message.
 */
#include "check/options.h"

#include <gtest/gtest.h>

namespace check {
namespace {

TEST(ParseOptions, TrialsHelpAndEveryKindOfBadLine) {
  struct Case {
    std::vector<std::string> args;
    Options::Action action;  // for a line taken
    int trials;              // for Run
    const char* errorPart;   // for a line refused: a part of the message ("" for one taken)
  };
  const Case cases[] = {
      {{}, Options::Run, kDefaultTrials, ""},
      {{"--trials", "20"}, Options::Run, 20, ""},
      {{"--trials=7"}, Options::Run, 7, ""},
      {{"--trials", "1"}, Options::Run, 1, ""},
      {{"--trials", "100000"}, Options::Run, 100000, ""},
      {{"--trials", "5", "--trials", "9"}, {}, 0, "--trials doppelt angegeben"},
      {{"--trials=5", "--trials", "5"}, {}, 0, "--trials doppelt angegeben"},
      {{"--help"}, Options::Help, 0, ""},
      {{"-h"}, Options::Help, 0, ""},
      {{"--trials", "x", "--help"}, {}, 0, "\"x\""},  // read in order
      {{"--trials"}, {}, 0, "braucht eine Zahl"},
      {{"--trials", "0"}, {}, 0, "\"0\""},
      {{"--trials", "-5"}, {}, 0, "\"-5\""},
      {{"--trials", "100001"}, {}, 0, "\"100001\""},
      {{"--trials", "20x"}, {}, 0, "\"20x\""},
      {{"--trials", " 20"}, {}, 0, "\" 20\""},
      {{"--trials", ""}, {}, 0, "\"\""},
      {{"--trials", "99999999999999999999"}, {}, 0, "von 1 bis 100000"},
      {{"--trials="}, {}, 0, "\"\""},
      {{"--trial", "5"}, {}, 0, "unbekannte Option: --trial"},
      {{"20"}, {}, 0, "unbekannte Option: 20"},
      {{"--record", "f.csv"}, {}, 0, "unbekannte Option: --record"},
  };
  for (const Case& c : cases) {
    std::string line;
    // Brackets keep the borders between arguments visible in a failure: "--trials" and " 20" trace
    // as [--trials][ 20].
    for (const std::string& a : c.args) line += "[" + a + "]";
    SCOPED_TRACE(line);
    const tk::Result<Options> o = ParseOptions(c.args);
    // A non-empty errorPart marks a line that must be refused. The continue skips the checks
    // below, since a failed result has no Options to read; a failed ASSERT leaves the whole test,
    // so later rows are not tried.
    if (*c.errorPart) {
      ASSERT_FALSE(o);
      const std::string error = o.error().what();
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(o) << o.error().what();
    EXPECT_EQ(o->action, c.action);
    // Help rows carry 0 in the table while ParseOptions leaves the default 100 in trials, so the
    // count is compared for Run only.
    if (c.action == Options::Run) {
      EXPECT_EQ(o->trials, c.trials);
    }
  }
}

}  // namespace
}  // namespace check
