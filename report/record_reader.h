// Reads record files: a header line naming the columns, then one trial a
// line. The columns are found by their names, so a record with more columns
// than the report knows, or one from before a column was added, reads too.
// A damaged line is reported with its file and line number and skipped; the
// rest still counts. A file is read as a stream, a line at a time.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "report/trial_row.h"

namespace report {

// The longest line read, without its line end: a real line is a few hundred
// bytes. A longer line is skipped with a message.
inline constexpr size_t kLongestLine = 65536;

// What reading one file found, beside its trials.
struct RecordScan {
  // False when the file cannot be read or its first line is not a record's
  // header; `problem` then says why and no trial was given. A record whose
  // reading failed part way is still one, with `problem` saying where.
  bool isRecord = false;
  std::string problem;
  // One message a skipped line, "FILE:LINE: ...".
  std::vector<std::string> skipped;
};

// Each trial as it is read; the row is only valid during the call.
using TrialSink = std::function<void(const TrialRow&)>;

// `name` is what the messages call the file.
RecordScan ScanRecord(std::istream& in, const std::string& name, const TrialSink& sink);
RecordScan ScanRecordFile(const std::string& path, const TrialSink& sink);

// The same, keeping every trial: for small files and the tests.
struct RecordFile : RecordScan {
  std::vector<TrialRow> rows;
};
RecordFile ParseRecord(std::string_view content, const std::string& name);
RecordFile ReadRecordFile(const std::string& path);

}  // namespace report
