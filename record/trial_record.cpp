#include "record/trial_record.h"

#include "record/format/csv_line.h"
#include "record/format/record_format.h"
#include "toolkit/local_time.h"
#include "toolkit/system.h"

std::string_view OutcomeName(TrialOutcome outcome) {
  switch (outcome) {
    case TrialOutcome::Hit: return record_format::kHit;
    case TrialOutcome::Early: return record_format::kEarly;
    case TrialOutcome::WrongPedal: return record_format::kWrongPedal;
    case TrialOutcome::Miss: return record_format::kMiss;
    case TrialOutcome::HoldBroken: return record_format::kHoldBroken;
    case TrialOutcome::HoldPassed: return record_format::kHoldPassed;
  }
  return record_format::kEarly;
}

std::vector<std::string> RecordFields(const DecidedTrial& trial, std::string_view decidedAt,
                                      std::string_view runStartedAt, unsigned trialNumber) {
  // In the order of record_format::kColumns.
  return {std::string(decidedAt),
          tk::cp1252ToUtf8(trial.nickname),
          std::string(runStartedAt),
          std::to_string(trialNumber),
          std::to_string(trial.pattern),
          std::to_string(trial.waitMs),
          std::string(OutcomeName(trial.outcome)),
          trial.reactionUs ? std::to_string(*trial.reactionUs) : "",
          tk::cp1252ToUtf8(trial.shown),
          std::to_string(trial.average)};
}

std::string RecordLine(const DecidedTrial& trial, std::string_view decidedAt, std::string_view runStartedAt,
                       unsigned trialNumber) {
  return record_format::CsvLine(RecordFields(trial, decidedAt, runStartedAt, trialNumber));
}

std::unique_ptr<TrialRecord> TrialRecord::open(const std::string& path, std::string& error) {
  std::string head;
  std::string why;
  const std::string header = record_format::HeaderLine();
  auto file = tk::AppendFile::open(path, header.size() + 2, head, why);
  if (!file) {
    error = path + ": " + why;
    return nullptr;
  }
  const std::string headerLine = header + "\r\n";
  if (head.empty()) {
    if (!file->append(headerLine, why)) {
      error = path + ": " + why;
      return nullptr;
    }
  } else if (head != headerLine) {
    error = path + ": not a trial record (its first line is not the record's header); left as it is";
    return nullptr;
  } else if (!file->endsAtLine() && !file->append("\r\n", why)) {
    // A line someone else left open would run into the first new one.
    error = path + ": " + why;
    return nullptr;
  }
  return std::make_unique<TrialRecord>(std::move(file));
}

void TrialRecord::trialDecided(const DecidedTrial& trial) {
  ++trials_;
  std::string line = RecordLine(trial, tk::localTimestamp(std::chrono::system_clock::now()),
                                tk::localTimestamp(runStartedAt_), trials_);
  line += "\r\n";
  std::string why;
  if (!file_->append(line, why) && lastError_.empty()) lastError_ = file_->path() + ": " + why;
}

void TrialRecord::finish() {
  std::string why;
  if (!file_->sync(why) && lastError_.empty()) lastError_ = file_->path() + ": " + why;
}
