#include "record/trial_record.h"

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
  return line;
}

namespace {
tk::Error Naming(const std::string& path, const tk::Error& why) { return tk::Error(path + ": " + why.what()); }
}  // namespace

tk::Result<std::unique_ptr<TrialRecord>> TrialRecord::open(const std::string& path) {
  std::string head;
  auto opened = tk::AppendFile::open(path, kRecordHeader.size() + 2, head);
  if (!opened) return Naming(path, opened.error());
  std::unique_ptr<tk::AppendFile> file = std::move(opened).value();
  std::string headerLine = std::string(kRecordHeader) + "\r\n";
  if (head.empty()) {
    if (auto written = file->append(headerLine); !written) return Naming(path, written.error());
  } else if (head != headerLine) {
    return tk::Error(path +
                     ": keine Aufzeichnung von Versuchen (die erste Zeile ist nicht die Kopfzeile einer Aufzeichnung); "
                     "sie bleibt, wie sie ist");
  } else if (!file->endsAtLine()) {
    // A line someone else left open would run into the first new one.
    if (auto written = file->append("\r\n"); !written) return Naming(path, written.error());
  }
  return std::make_unique<TrialRecord>(std::move(file));
}

void TrialRecord::trialDecided(const DecidedTrial& trial) {
  ++trials_;
  std::string line = RecordLine(trial, tk::localTimestamp(std::chrono::system_clock::now()),
                                tk::localTimestamp(runStartedAt_), trials_);
  line += "\r\n";
  if (auto written = file_->append(line); !written && !firstError_)
    firstError_ = Naming(file_->path(), written.error());
}

tk::Result<void> TrialRecord::finish() {
  tk::Result<void> synced = file_->sync();
  if (firstError_) return *firstError_;
  if (!synced) return Naming(file_->path(), synced.error());
  return {};
}
