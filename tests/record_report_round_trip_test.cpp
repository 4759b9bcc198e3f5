// The record as the program writes it, read back by the report: one format on
// both sides, so every field must come back as it was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/trial_record.h"
#include "report/record_reader.h"
#include "tests/report_support.h"
#include "toolkit/frame_timing.h"
#include "toolkit/process.h"

namespace {

using report::Outcome;

// Writes seven decided trials through TrialRecord into a temporary file, reads that file with
// ReadRecordFile and compares the rows field by field. Writer and reader have their own outcome
// types and hold the nickname in different encodings, so each case pairs the trial with the values
// expected from the reader. The record must be finished before it is read, and rows are matched by
// position, so their order counts too.
struct Written {
  DecidedTrial trial;
  std::string nicknameUtf8;  // the nickname as the record holds it
  Outcome outcome;
};

TEST(RecordRoundTrip, EveryFieldOfEveryOutcomeComesBackAsWritten) {
  // The nicknames carry a comma, quotes and single bytes above 0x7F, such as 0xC4, which comes
  // back as the two bytes C3 84. The literal with 0xB7 is split because the B after it would be
  // read as another hex digit. A time of 0 stands beside absent times, as the two must stay
  // distinct. The last two patterns are 7 and 6, so a trial number taken from the pattern would
  // show up.
  const std::vector<Written> written = {
      {{"K\xC4SE,", 1, 1234, TrialOutcome::Hit, 250400, "250", 624, "L", std::nullopt, true, tk::FrameTiming::Flip},
       "K\xC3\x84SE,",
       Outcome::kHit},
      {{"A \"B\"", 2, 300, TrialOutcome::Early, std::nullopt, "Fehler", 999, "LR", 41234, false},
       "A \"B\"",
       Outcome::kEarly},
      {{"MIA\xB7"
        "B",
        3, 4000, TrialOutcome::WrongPedal, std::nullopt, "Fehler", 999, "R", 250001, true, tk::FrameTiming::Copy},
       "MIA\xC2\xB7"
       "B",
       Outcome::kWrongPedal},
      {{"X", 4, 999, TrialOutcome::Miss, std::nullopt, "Fehler", 999, "", std::nullopt, true,
        tk::FrameTiming::Composed},
       "X",
       Outcome::kMiss},
      {{"X", 5, 1, TrialOutcome::HoldBroken, std::nullopt, "Fehler", 999, "L", 0, true, tk::FrameTiming::Unsynced},
       "X",
       Outcome::kHoldBroken},
      {{"X", 7, 2500, TrialOutcome::HoldPassed, std::nullopt, "- - -", 0, "", std::nullopt, true,
        tk::FrameTiming::Flip},
       "X",
       Outcome::kHoldPassed},
      {{"X", 6, 0, TrialOutcome::Hit, 0, "0", 1, "R", std::nullopt, true, tk::FrameTiming::Flip}, "X", Outcome::kHit},
  };
  report_test::TempDir dir;
  // The inner block ends the writer's life before the file is read.
  const std::string path = dir.file("record.csv");
  {
    auto opened = TrialRecord::open(path);
    ASSERT_TRUE(opened) << opened.error().what();
    TrialRecord& record = *opened.value();
    for (const Written& w : written) record.trialDecided(w.trial);
    // A failed write is reported here with its own message, not later as a missing row.
    tk::Result<void> finished = record.finish();
    ASSERT_TRUE(finished) << finished.error().what();
  }
  const report::RecordFile file = report::ReadRecordFile(path);
  ASSERT_TRUE(file.isRecord) << file.problem;
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(file.skipped.empty()) << file.skipped.front();
  // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(file.rows.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    const DecidedTrial& t = written[i].trial;
    const report::TrialRow& r = file.rows[i];
    EXPECT_EQ(r.nickname, written[i].nicknameUtf8);
    EXPECT_EQ(r.run, file.rows[0].run) << "one run";
    EXPECT_LE(r.run, r.time);
    // The trial number is not part of the written data; it has to count up from 1 in the order of
    // the calls.
    EXPECT_EQ(r.trial, i + 1);
    EXPECT_EQ(r.pattern, t.pattern);
    EXPECT_EQ(r.waitMs, t.waitMs);
    EXPECT_EQ(r.outcome, written[i].outcome);
    // Presence is checked before the value, so a reaction of 0 must come back as 0 and an absent
    // one as absent.
    if (t.reactionUs) {
      ASSERT_TRUE(r.reactionUs);
      EXPECT_EQ(static_cast<int64_t>(*r.reactionUs), *t.reactionUs);
    } else {
      EXPECT_FALSE(r.reactionUs);
    }
    EXPECT_EQ(r.shown, t.shown);
    EXPECT_EQ(r.average, t.average);
    EXPECT_EQ(r.released, t.released);
    // The onset's kind by its word; none for the early release.
    EXPECT_EQ(r.onset.has_value(), t.onset.has_value());
    // The check above does not stop the test, so both sides are tested again before they are
    // dereferenced.
    if (t.onset && r.onset) {
      // The two sides are compared through their words, not their enum values.
      EXPECT_EQ(report::OnsetWord(*r.onset), tk::FrameTimingName(*t.onset));
    }
    if (t.errorUs) {
      ASSERT_TRUE(r.errorUs);
      EXPECT_EQ(static_cast<int64_t>(*r.errorUs), *t.errorUs);
    } else {
      EXPECT_FALSE(r.errorUs);
    }
    EXPECT_EQ(r.lampsShown, t.lampsShown);
    EXPECT_EQ(r.version, AMPELWACHE_VERSION);
    EXPECT_EQ(r.station, tk::computerName());
    // Six characters, as in +02:00.
    EXPECT_EQ(r.utcOffset.size(), 6u);
    EXPECT_EQ(r.session, file.rows[0].session) << "one session";
    // rfind with position 0 can match only at the start, which makes this a prefix test: the
    // session begins with the station and a dash.
    EXPECT_EQ(r.session.rfind(r.station + "-", 0), 0u);
  }
}

}  // namespace
