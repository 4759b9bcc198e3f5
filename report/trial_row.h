// One decided trial as a record file keeps it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace report {

enum class Outcome { kHit, kEarly, kWrongPedal, kMiss, kHoldBroken, kHoldPassed };

// The four kinds of error, in the order the report lists them.
inline constexpr std::array<Outcome, 4> kErrorKinds = {Outcome::kEarly, Outcome::kWrongPedal, Outcome::kMiss,
                                                       Outcome::kHoldBroken};

// The word the record file uses for an outcome.
std::string_view OutcomeWord(Outcome outcome);
std::optional<Outcome> OutcomeFromWord(std::string_view word);
// The German name the report shows.
std::string_view OutcomeLabel(Outcome outcome);
bool IsError(Outcome outcome);

struct TrialRow {
  std::string time;      // YYYY-MM-DD HH:MM:SS.mmm, local
  std::string nickname;  // UTF-8
  std::string run;       // the program start, same format; one per run
  unsigned trial = 0;
  int pattern = 0;
  unsigned waitMs = 0;
  Outcome outcome = Outcome::kHit;
  std::optional<unsigned long> reactionUs;  // hits only
  std::string shown;
  unsigned long average = 0;
  // Columns of later records; empty where a record has none.
  std::string released;                  // "L", "R", "LR" or "" (nothing released)
  std::optional<unsigned long> errorUs;  // early, wrong_pedal, hold_broken
  std::optional<bool> lampsShown;
  std::string version;
  std::string station;  // the computer's name
  std::string utcOffset;
  std::string session;  // one start of the program, unique across stations
};

}  // namespace report
