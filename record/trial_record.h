// The per-trial record: one CSV line for each decided trial of a run, in a
// file the user names. RFC 4180 in UTF-8 with CR LF line ends; the header
// names the columns. Appending to an earlier record of the same shape adds
// the new run to it; any other file is refused and left as it was.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/trial_report.h"
#include "toolkit/append_file.h"

inline constexpr std::string_view kRecordHeader =
    "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average";

// The outcome as the record names it ("hit", "early", ...).
std::string_view OutcomeName(TrialOutcome outcome);

// One field, quoted where RFC 4180 asks for it (a comma, a quote, CR or LF).
std::string CsvField(std::string_view text);

// The line of a decided trial, without its line end. Texts of the board
// (nickname, shown) are Windows-1252 and come out as UTF-8.
std::string RecordLine(const DecidedTrial& trial, std::string_view decidedAt, std::string_view runStartedAt,
                       unsigned trialNumber);

class TrialRecord : public TrialReport {
 public:
  // Opens or creates the record; fails, naming the file, when it cannot be
  // written or is not such a record.
  static tk::Result<std::unique_ptr<TrialRecord>> open(const std::string& path);

  explicit TrialRecord(std::unique_ptr<tk::AppendFile> file)
      : file_(std::move(file)), runStartedAt_(std::chrono::system_clock::now()) {}

  void trialDecided(const DecidedTrial& trial) override;
  // Puts every line on the disk; the record's end of a run. Fails with the
  // first write error met during the run, else with that of the sync.
  tk::Result<void> finish();

 private:
  std::unique_ptr<tk::AppendFile> file_;
  std::chrono::system_clock::time_point runStartedAt_;
  unsigned trials_ = 0;
  // A trial's line is written where no caller waits for an answer: its
  // error waits here for finish.
  std::optional<tk::Error> firstError_;
};
