// The per-trial record: one CSV line for each decided trial of a run, in a
// file the user names, in the format of record/format/record_format.h. Appending to an earlier record of the same shape adds
// the new run to it; any other file is refused and left as it was.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/trial_report.h"
#include "toolkit/append_file.h"

// The outcome as the record names it ("hit", "early", ...).
std::string_view OutcomeName(TrialOutcome outcome);

// The fields of a decided trial, one for each of record_format::kColumns.
std::vector<std::string> RecordFields(const DecidedTrial& trial, std::string_view decidedAt,
                                      std::string_view runStartedAt, unsigned trialNumber);
// The line of a decided trial, without its line end. Texts of the board
// (nickname, shown) are Windows-1252 and come out as UTF-8.
std::string RecordLine(const DecidedTrial& trial, std::string_view decidedAt, std::string_view runStartedAt,
                       unsigned trialNumber);

class TrialRecord : public TrialReport {
 public:
  // Opens or creates the record; nothing and the reason (naming the file)
  // when it cannot be written or is not such a record.
  static std::unique_ptr<TrialRecord> open(const std::string& path, std::string& error);

  explicit TrialRecord(std::unique_ptr<tk::AppendFile> file)
      : file_(std::move(file)), runStartedAt_(std::chrono::system_clock::now()) {}

  void trialDecided(const DecidedTrial& trial) override;
  // Puts every line on the disk; the record's end of a run.
  void finish();
  // The first write error met, if any ("" for none).
  const std::string& lastError() const { return lastError_; }

 private:
  std::unique_ptr<tk::AppendFile> file_;
  std::chrono::system_clock::time_point runStartedAt_;
  unsigned trials_ = 0;
  std::string lastError_;
};
