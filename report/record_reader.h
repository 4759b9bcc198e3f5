// Reads record files: a header line, then one trial a line. A damaged line is
// reported with its file and line number and skipped; the rest still counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/trial_row.h"

namespace report {

// The header of records written now, and that of older ones (without the
// onset column); both are read.
inline constexpr std::string_view kRecordHeader =
    "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average,onset";
inline constexpr std::string_view kRecordHeaderWithoutOnset =
    "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average";

struct RecordFile {
  // False when the file cannot be read or does not start with the header;
  // `problem` then says why and `rows` is empty.
  bool isRecord = false;
  std::string problem;
  std::vector<TrialRow> rows;
  // One message a skipped line, "FILE:LINE: ...".
  std::vector<std::string> skipped;
};

// `name` is what the messages call the file.
RecordFile ParseRecord(std::string_view content, const std::string& name);
RecordFile ReadRecordFile(const std::string& path);

}  // namespace report
