#include "record/trial_record.h"

#include "toolkit/frame_timing.h"
#include "toolkit/local_time.h"
#include "toolkit/system.h"

std::string_view OutcomeName(TrialOutcome outcome) {
  switch (outcome) {
    case TrialOutcome::Hit: return "hit";
    case TrialOutcome::Early: return "early";
    case TrialOutcome::WrongPedal: return "wrong_pedal";
    case TrialOutcome::Miss: return "miss";
    case TrialOutcome::HoldBroken: return "hold_broken";
    case TrialOutcome::HoldPassed: return "hold_passed";
  }
  return "early";
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string RecordLine(const DecidedTrial& trial, std::string_view decidedAt, std::string_view runStartedAt,
                       unsigned trialNumber) {
  std::string line;
  auto field = [&line](std::string_view text) {
    if (!line.empty()) line += ',';
    line += CsvField(text);
  };
  field(decidedAt);
  field(tk::cp1252ToUtf8(trial.nickname));
  field(runStartedAt);
  field(std::to_string(trialNumber));
  field(std::to_string(trial.pattern));
  field(std::to_string(trial.waitMs));
  field(OutcomeName(trial.outcome));
  field(trial.reactionUs ? std::to_string(*trial.reactionUs) : "");
  field(tk::cp1252ToUtf8(trial.shown));
  field(std::to_string(trial.average));
  field(trial.onset ? tk::FrameTimingName(*trial.onset) : "");
  return line;
}

std::unique_ptr<TrialRecord> TrialRecord::open(const std::string& path, std::string& error) {
  std::string head;
  std::string why;
  auto file = tk::AppendFile::open(path, kRecordHeader.size() + 2, head, why);
  if (!file) {
    error = path + ": " + why;
    return nullptr;
  }
  std::string headerLine = std::string(kRecordHeader) + "\r\n";
  if (head.empty()) {
    if (!file->append(headerLine, why)) {
      error = path + ": " + why;
      return nullptr;
    }
  } else if (head != headerLine) {
    error = path + ": keine Aufzeichnung von Versuchen (die erste Zeile ist nicht die Kopfzeile einer Aufzeichnung); sie bleibt, wie sie ist";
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
