// The record of a whole run on the headless backend: every decided trial is
// reported once, as the board showed it, and the CSV file holds the same.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "record/format/csv_line.h"
#include "record/format/record_format.h"
#include "record/trial_record.h"
#include "tests/program_run_support.h"
#include "toolkit/process.h"

namespace {

const std::string kRecordHeader = record_format::HeaderLine();

using testrun::Board;
using testrun::ProgramRun;
using testrun::State;

// Keeps every report and passes it on to the file.
class Recorder : public TrialReport {
 public:
  explicit Recorder(TrialRecord& file) : file_(file) {}
  void trialDecided(const DecidedTrial& trial) override {
    trials.push_back(trial);
    file_.trialDecided(trial);
  }
  std::vector<DecidedTrial> trials;

 private:
  TrialRecord& file_;
};

// What the board showed for a decided trial, read off the form.
struct Seen {
  int pattern;
  double waitMs;           // from arming to the onset (0 for an early release)
  double reactionMs = -1;  // a hit's release after the onset
  std::string display, average;
  TrialOutcome outcome;
  std::string released = "";  // the pedals let go that decided it
  double errorMs = -1;        // an error's release after the onset (after the arming if early)
};

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields;
  const tk::Result<void> split = record_format::SplitCsvLine(line, fields);
  EXPECT_TRUE(split) << split.error().what() << ": " << line;
  return fields;
}

TEST(RecordedRun, EveryDecidedTrialOnceAsTheBoardShowedIt) {
  ProgramRun run;
  auto opened = TrialRecord::open((run.dir / "record.csv").string());
  ASSERT_TRUE(opened) << opened.error().what();
  TrialRecord& file = *opened.value();
  Recorder recorder(file);
  run.create();
  Board().reportTrialsTo(&recorder);
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enterAndReachTestNow("KL,UE", "12345");

  // Each way a trial can go, in turn, until every one was seen: too early,
  // then by pattern a hit, the wrong pedal or no release, a hold held or
  // broken.
  std::vector<Seen> seen;
  std::set<TrialOutcome> outcomes;
  int singles = 0, holds = 0;
  for (int trial = 0; trial < 80 && outcomes.size() < 6; ++trial) {
    if (trial == 0) {
      testrun::TrialSeen early = run.playTrial(testrun::Reaction{testrun::Pedal::Left, 50, true});
      seen.push_back({early.pattern, 0, -1, early.label1, early.label2, TrialOutcome::Early, "L", 50});
      outcomes.insert(TrialOutcome::Early);
      continue;
    }
    TrialOutcome outcome = TrialOutcome::Early;
    double reaction = -1;
    testrun::TrialSeen shown = run.playTrial([&](int pattern) {
      using testrun::Pedal;
      if (pattern <= 2) {
        const TrialOutcome kinds[] = {TrialOutcome::Hit, TrialOutcome::WrongPedal, TrialOutcome::Miss};
        outcome = kinds[singles++ % 3];
        if (outcome == TrialOutcome::Miss) return testrun::Reaction{Pedal::None};
        reaction = 180 + 7 * trial;
        const bool left = (pattern == 1) == (outcome == TrialOutcome::Hit);
        return testrun::Reaction{left ? Pedal::Left : Pedal::Right, reaction};
      }
      outcome = holds++ % 2 ? TrialOutcome::HoldBroken : TrialOutcome::HoldPassed;
      if (outcome == TrialOutcome::HoldPassed) return testrun::Reaction{Pedal::None};
      return testrun::Reaction{Pedal::Right, 300};
    });
    const bool singleLeft = (shown.pattern == 1) == (outcome == TrialOutcome::Hit);
    const std::string released = outcome == TrialOutcome::HoldBroken ? "R"
                                 : outcome == TrialOutcome::Hit || outcome == TrialOutcome::WrongPedal
                                     ? (singleLeft ? "L" : "R")
                                     : "";
    const double errorMs = outcome == TrialOutcome::WrongPedal   ? reaction
                           : outcome == TrialOutcome::HoldBroken ? 300
                                                                 : -1;
    seen.push_back({shown.pattern, shown.waitMs, outcome == TrialOutcome::Hit ? reaction : -1, shown.label1,
                    shown.label2, outcome, released, errorMs});
    outcomes.insert(outcome);
  }
  ASSERT_EQ(outcomes.size(), 6u) << "not every outcome came up in 80 trials";
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  tk::Result<void> finished = file.finish();
  EXPECT_TRUE(finished) << finished.error().what();

  ASSERT_EQ(recorder.trials.size(), seen.size()) << "a trial reported twice, or not at all";
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("trial " + std::to_string(i + 1));
    const DecidedTrial& t = recorder.trials[i];
    EXPECT_EQ(t.nickname, "KL,UE");
    EXPECT_EQ(t.outcome, seen[i].outcome);
    EXPECT_EQ(t.shown, seen[i].display);
    EXPECT_EQ(std::to_string(t.average), seen[i].average);
    EXPECT_GE(t.waitMs, 100u);
    EXPECT_LE(t.waitMs, 3500u);
    if (seen[i].outcome != TrialOutcome::Early) {
      EXPECT_EQ(t.pattern, seen[i].pattern);
      // The lamps show at the display's next refresh after the wait.
      EXPECT_GE(seen[i].waitMs, t.waitMs - 1.0);
      EXPECT_LE(seen[i].waitMs, t.waitMs + tk::HeadlessBackend::kFramePeriodNs / 1e6 + 1.0);
    } else {
      EXPECT_EQ(t.shown, "Fehler");
    }
    if (seen[i].outcome == TrialOutcome::Hit) {
      ASSERT_TRUE(t.reactionUs.has_value());
      EXPECT_NEAR(static_cast<double>(*t.reactionUs), seen[i].reactionMs * 1000, 1.0);
      EXPECT_EQ(t.shown, std::to_string(static_cast<int>(seen[i].reactionMs)));
    } else {
      EXPECT_FALSE(t.reactionUs.has_value());
    }
    if (seen[i].outcome == TrialOutcome::HoldPassed) {
      EXPECT_EQ(t.shown, "- - -");
    }
    EXPECT_EQ(t.released, seen[i].released);
    if (seen[i].errorMs >= 0) {
      ASSERT_TRUE(t.errorUs.has_value());
      EXPECT_NEAR(static_cast<double>(*t.errorUs), seen[i].errorMs * 1000, 1000.0);
    } else {
      EXPECT_FALSE(t.errorUs.has_value());
    }
    EXPECT_EQ(t.lampsShown, seen[i].outcome != TrialOutcome::Early);
  }

  // The file: the header, then one line a trial with the same figures.
  std::ifstream in(run.dir / "record.csv", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::string> lines;
  std::string text = bytes.str();
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), seen.size() + 1);
  EXPECT_EQ(lines[0], kRecordHeader);
  std::string runStarted;
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(lines[i + 1]);
    std::vector<std::string> f = SplitCsv(lines[i + 1]);
    ASSERT_EQ(f.size(), record_format::kColumns.size());
    const DecidedTrial& t = recorder.trials[i];
    EXPECT_EQ(f[0].size(), 23u);  // YYYY-MM-DD HH:MM:SS.mmm
    EXPECT_EQ(f[1], "KL,UE");
    if (i == 0) runStarted = f[2];
    EXPECT_EQ(f[2], runStarted) << "one run start on every line";
    EXPECT_EQ(f[3], std::to_string(i + 1));
    EXPECT_EQ(f[4], std::to_string(t.pattern));
    EXPECT_EQ(f[5], std::to_string(t.waitMs));
    EXPECT_EQ(f[6], OutcomeName(t.outcome));
    EXPECT_EQ(f[7], t.reactionUs ? std::to_string(*t.reactionUs) : "");
    EXPECT_EQ(f[8], seen[i].display);
    EXPECT_EQ(f[9], seen[i].average);
    // The headless display shows frames at its own refresh, as a flip.
    EXPECT_EQ(f[10], t.outcome == TrialOutcome::Early ? "" : "flip");
    EXPECT_EQ(f[11], seen[i].released);
    EXPECT_EQ(f[12], t.errorUs ? std::to_string(*t.errorUs) : "");
    EXPECT_EQ(f[13], seen[i].outcome == TrialOutcome::Early ? "no" : "yes");
    EXPECT_EQ(f[14], AMPELWACHE_VERSION);
    EXPECT_EQ(f[15], tk::computerName());
    EXPECT_EQ(f[16].size(), 6u);  // +HH:MM
    EXPECT_EQ(f[17], SplitCsv(lines[1])[17]) << "one session on every line of a run";
    EXPECT_EQ(f[17].rfind(f[15] + "-", 0), 0u);
  }
  EXPECT_EQ(text.find("12345"), std::string::npos) << "the code never goes into the record";
}

}  // namespace
