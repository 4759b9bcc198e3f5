/*
 * Turns decided trials into CSV lines and appends them to one open file. TrialRecord::open matches
 * the file's first line against the known headers, and the column count found there cuts the lines
 * written later. The constructor fixes the start time and the context once, so the lines of a run
 * share them. trialDecided numbers the trial, formats it through RecordFields and RecordLine and
 * appends it. It has no way to report a failure, so a caller learns of a lost line only from
 * finish.
 */
#include "record/trial_record.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "record/format/csv_line.h"
#include "record/format/record_format.h"
#include "toolkit/frame_timing.h"
#include "toolkit/local_time.h"
#include "toolkit/process.h"
#include "toolkit/system.h"

std::string_view OutcomeName(TrialOutcome outcome) {
  switch (outcome) {
    case TrialOutcome::Hit:
      return record_format::kHit;
    case TrialOutcome::Early:
      return record_format::kEarly;
    case TrialOutcome::WrongPedal:
      return record_format::kWrongPedal;
    case TrialOutcome::Miss:
      return record_format::kMiss;
    case TrialOutcome::HoldBroken:
      return record_format::kHoldBroken;
    case TrialOutcome::HoldPassed:
      return record_format::kHoldPassed;
  }
  return record_format::kEarly;
}

RecordContext CurrentRecordContext(std::chrono::system_clock::time_point started) {
  RecordContext c;
  c.version = AMPELWACHE_VERSION;
  c.station = tk::computerName();
  // Two stations may start in the same millisecond, and one station twice
  // (its clock set back): the random part keeps the sessions apart.
  std::string stamp = tk::localTimestamp(started);
  // Keeps only the digits, so the stamp brings no separators of its own into the session name.
  stamp.erase(std::remove_if(stamp.begin(), stamp.end(), [](char ch) { return ch < '0' || ch > '9'; }), stamp.end());
  std::random_device device;
  const uint64_t random = (uint64_t{device()} << 32) ^ device();
  // Sixteen hex digits and the terminating null; the zero padding keeps the length fixed even for
  // small numbers.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
  // The question mark stands in only here: c.station itself stays empty when the computer gives no
  // name.
  c.session = (c.station.empty() ? std::string("?") : c.station) + "-" + stamp + "-" + hex;
  return c;
}

// RecordLine cuts this list by position, so a new field belongs at the end, in step with kColumns.
// A missing optional becomes an empty field, which keeps "no reaction" apart from a reaction of 0.
std::vector<std::string> RecordFields(const RecordedTrial& t) {
  const DecidedTrial& trial = t.trial;
  // In the order of record_format::kColumns.
  return {std::string(t.decidedAt),
          tk::cp1252ToUtf8(trial.nickname),
          std::string(t.runStartedAt),
          std::to_string(t.trialNumber),
          std::to_string(trial.pattern),
          std::to_string(trial.waitMs),
          std::string(OutcomeName(trial.outcome)),
          trial.reactionUs ? std::to_string(*trial.reactionUs) : "",
          tk::cp1252ToUtf8(trial.shown),
          std::to_string(trial.average),
          trial.onset ? std::string(tk::FrameTimingName(*trial.onset)) : "",
          trial.released,
          trial.errorUs ? std::to_string(*trial.errorUs) : "",
          std::string(trial.lampsShown ? record_format::kYes : record_format::kNo),
          t.context.version,
          t.context.station,
          std::string(t.utcOffset),
          t.context.session};
}

std::string RecordLine(const RecordedTrial& t, size_t columns) {
  std::vector<std::string> fields = RecordFields(t);
  // Cuts from the end and never pads: of the 18 fields, columns = 16 keeps those up to the station
  // and drops the UTC offset and the session.
  fields.resize(std::min(columns, fields.size()));
  return record_format::CsvLine(fields);
}

namespace {

// How many of the columns a file's first line names, in their order: all of
// them, or the first ones of an older program; 0 if it is no record's header.
size_t HeaderColumns(std::string_view head) {
  // A first line without CRLF, or one longer than the bytes read, counts as no header.
  const size_t end = head.find("\r\n");
  if (end == std::string_view::npos) return 0;
  const std::string_view line = head.substr(0, end);
  // Whole lines are compared, so a header cut off inside a name matches nothing. n is unsigned and
  // 0 means "no header", so kFirstColumns has to stay above 0.
  for (size_t n = record_format::kColumns.size(); n >= record_format::kFirstColumns; --n)
    if (line == record_format::HeaderLine(n)) return n;
  return 0;
}

tk::Error Naming(const std::string& path, const tk::Error& why) { return tk::Error(path + ": " + why.what()); }

}  // namespace

tk::Result<std::unique_ptr<TrialRecord>> TrialRecord::open(const std::string& path) {
  std::string head;
  const std::string header = record_format::HeaderLine();
  // The 2 extra bytes leave room for the CRLF that HeaderColumns looks for; older headers are
  // shorter and fit as well.
  auto opened = tk::AppendFile::open(path, header.size() + 2, head);
  if (!opened) return Naming(path, opened.error());
  std::unique_ptr<tk::AppendFile> file = std::move(opened).value();
  size_t columns = record_format::kColumns.size();
  if (head.empty()) {
    if (auto written = file->append(header + "\r\n"); !written) return Naming(path, written.error());
  } else if ((columns = HeaderColumns(head)) == 0) {
    return tk::Error(path +
                     ": keine Aufzeichnung von Versuchen (die erste Zeile ist nicht die Kopfzeile einer Aufzeichnung); "
                     "sie bleibt, wie sie ist");
  } else if (!file->endsAtLine()) {
    // A line someone else left open would run into the first new one.
    if (auto written = file->append("\r\n"); !written) return Naming(path, written.error());
  }
  return std::make_unique<TrialRecord>(std::move(file), columns);
}

// Members are initialised in the order of their declaration: context_ reads runStartedAt_, which
// must therefore stay declared before it.
TrialRecord::TrialRecord(std::unique_ptr<tk::AppendFile> file, size_t columns)
    : file_(std::move(file)),
      columns_(columns),
      runStartedAt_(std::chrono::system_clock::now()),
      context_(CurrentRecordContext(runStartedAt_)) {}

void TrialRecord::trialDecided(const DecidedTrial& trial) {
  // Counted before the write: numbers start at 1, and a line that fails leaves a gap in them.
  ++trials_;
  const auto now = std::chrono::system_clock::now();
  // RecordedTrial holds only views and references, so these strings must live until RecordLine has
  // returned. Time and offset come from the same instant and cannot disagree across a clock
  // change.
  const std::string decidedAt = tk::localTimestamp(now), startedAt = tk::localTimestamp(runStartedAt_),
                    offset = tk::utcOffset(now);
  std::string line = RecordLine({trial, decidedAt, startedAt, trials_, offset, context_}, columns_);
  line += "\r\n";
  if (auto written = file_->append(line); !written && !firstError_)
    firstError_ = Naming(file_->path(), written.error());
}

tk::Result<void> TrialRecord::finish() {
  // Synced even after a failed append, so that the lines that did get through still reach the
  // disk.
  tk::Result<void> synced = file_->sync();
  if (firstError_) return *firstError_;
  if (!synced) return Naming(file_->path(), synced.error());
  return {};
}
