// The record file's format, for the program that writes it and the report
// that reads it: the column names in their order and the outcome words.
// RFC 4180 in UTF-8, CR LF line ends, a header line naming the columns.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace record_format {

// Every column in the order the program writes them. A reader finds them by
// name in a file's own header, so a record written before a column was added
// (its header is a prefix of this one) reads as well; the program appends to
// such a record with that header's columns only. New columns go at the end.
// clang-format off
inline constexpr std::array<std::string_view, 17> kColumns = {
    // The columns every record has had from the first.
    "time", "nickname", "run", "trial", "pattern", "wait_ms", "outcome", "reaction_us", "shown", "average",
    // (The lamps' onset column goes here, before the lab's columns.)
    // How the trial was decided, beyond its outcome.
    "released", "error_us", "lamps_shown",
    // What recorded it, where and when.
    "version", "station", "utc_offset", "session"};
// clang-format on

// The columns every record has had from the first; a reader needs these.
inline constexpr size_t kFirstColumns = 10;

// The header line of the first `count` columns, without its line end.
inline std::string HeaderLine(size_t count = kColumns.size()) {
  std::string line;
  for (size_t i = 0; i < count && i < kColumns.size(); ++i) {
    if (i) line += ',';
    line += kColumns[i];
  }
  return line;
}

// The values of lamps_shown.
inline constexpr std::string_view kYes = "yes";
inline constexpr std::string_view kNo = "no";

// The program keeps a blank in a nickname as a middle dot (0xB7 in the
// profile), and the record holds it as that dot in UTF-8.
inline constexpr std::string_view kStoredBlank = "\xC2\xB7";

// A nickname as the user types it, in the form the record holds it.
inline std::string NicknameAsStored(std::string_view typed) {
  std::string stored;
  for (char c : typed) {
    if (c == ' ') {
      stored += kStoredBlank;
    } else {
      stored += c;
    }
  }
  return stored;
}

// The outcome words, one for each way a trial is decided.
inline constexpr std::string_view kHit = "hit";
inline constexpr std::string_view kEarly = "early";
inline constexpr std::string_view kWrongPedal = "wrong_pedal";
inline constexpr std::string_view kMiss = "miss";
inline constexpr std::string_view kHoldBroken = "hold_broken";
inline constexpr std::string_view kHoldPassed = "hold_passed";

}  // namespace record_format
