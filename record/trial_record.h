// The per-trial record: one CSV line for each decided trial of a run, in a
// file the user names, in the format of record/format/record_format.h; onset
// says how the lamps' onset was stamped (flip, copy, composed, unsynced; empty
// for an early release, which had none). Appending to an earlier record of the same shape
// adds the new run to it; any other file is refused and left as it was.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/trial_report.h"
#include "record/format/record_format.h"
#include "toolkit/append_file.h"

// The outcome as the record names it ("hit", "early", ...).
std::string_view OutcomeName(TrialOutcome outcome);

// What a record's lines share: the program, the computer and this start of it.
struct RecordContext {
  std::string version;  // the build's one version number
  std::string station;  // the computer's name
  std::string session;  // unique across stations and starts: station, start time and a random part
};

// The context of this program on this computer, started at `started`.
RecordContext CurrentRecordContext(std::chrono::system_clock::time_point started);

// A decided trial as the record gives it.
struct RecordedTrial {
  const DecidedTrial& trial;
  std::string_view decidedAt;     // local time of the decision
  std::string_view runStartedAt;  // local time of the program's start
  unsigned trialNumber;
  std::string_view utcOffset;  // of the local time at the decision
  const RecordContext& context;
};

// The fields of a decided trial, one for each of record_format::kColumns.
std::vector<std::string> RecordFields(const RecordedTrial& t);
// The line of a decided trial with the first `columns` columns, without its
// line end. Texts of the board (nickname, shown) are Windows-1252 and come
// out as UTF-8.
std::string RecordLine(const RecordedTrial& t, size_t columns = record_format::kColumns.size());

class TrialRecord : public TrialReport {
 public:
  // Opens or creates the record; fails, naming the file, when it cannot be
  // written or is not such a record. A record of an older program (its
  // header names fewer of the columns) is appended to with its own columns,
  // so a file never mixes two shapes.
  static tk::Result<std::unique_ptr<TrialRecord>> open(const std::string& path);

  TrialRecord(std::unique_ptr<tk::AppendFile> file, size_t columns);

  void trialDecided(const DecidedTrial& trial) override;
  // Puts every line on the disk; the record's end of a run. Fails with the
  // first write error met during the run, else with that of the sync.
  tk::Result<void> finish();
  // How many columns this file's lines have.
  size_t columns() const { return columns_; }

 private:
  std::unique_ptr<tk::AppendFile> file_;
  size_t columns_;
  std::chrono::system_clock::time_point runStartedAt_;
  RecordContext context_;
  unsigned trials_ = 0;
  // A trial's line is written where no caller waits for an answer: its
  // error waits here for finish.
  std::optional<tk::Error> firstError_;
};
