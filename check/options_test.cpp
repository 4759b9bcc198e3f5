#include "check/options.h"

#include <gtest/gtest.h>

namespace check {
namespace {

TEST(ParseOptions, TrialsHelpAndEveryKindOfBadLine) {
  struct Case {
    std::vector<std::string> args;
    Options::Action action;
    int trials;             // for Run
    const char* errorPart;  // for Bad: a part of the message
  };
  const Case cases[] = {
      {{}, Options::Run, kDefaultTrials, ""},
      {{"--trials", "20"}, Options::Run, 20, ""},
      {{"--trials=7"}, Options::Run, 7, ""},
      {{"--trials", "1"}, Options::Run, 1, ""},
      {{"--trials", "100000"}, Options::Run, 100000, ""},
      {{"--trials", "5", "--trials", "9"}, Options::Bad, 0, "--trials doppelt angegeben"},
      {{"--trials=5", "--trials", "5"}, Options::Bad, 0, "--trials doppelt angegeben"},
      {{"--help"}, Options::Help, 0, ""},
      {{"-h"}, Options::Help, 0, ""},
      {{"--trials", "x", "--help"}, Options::Bad, 0, "\"x\""},  // read in order
      {{"--trials"}, Options::Bad, 0, "braucht eine Zahl"},
      {{"--trials", "0"}, Options::Bad, 0, "\"0\""},
      {{"--trials", "-5"}, Options::Bad, 0, "\"-5\""},
      {{"--trials", "100001"}, Options::Bad, 0, "\"100001\""},
      {{"--trials", "20x"}, Options::Bad, 0, "\"20x\""},
      {{"--trials", " 20"}, Options::Bad, 0, "\" 20\""},
      {{"--trials", ""}, Options::Bad, 0, "\"\""},
      {{"--trials", "99999999999999999999"}, Options::Bad, 0, "von 1 bis 100000"},
      {{"--trials="}, Options::Bad, 0, "\"\""},
      {{"--trial", "5"}, Options::Bad, 0, "unbekannte Option: --trial"},
      {{"20"}, Options::Bad, 0, "unbekannte Option: 20"},
      {{"--record", "f.csv"}, Options::Bad, 0, "unbekannte Option: --record"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += "[" + a + "]";
    SCOPED_TRACE(line);
    Options o = ParseOptions(c.args);
    EXPECT_EQ(o.action, c.action);
    if (c.action == Options::Run) {
      EXPECT_EQ(o.trials, c.trials);
    }
    if (c.action == Options::Bad) {
      EXPECT_NE(o.error.find(c.errorPart), std::string::npos) << o.error;
    }
  }
}

}  // namespace
}  // namespace check
