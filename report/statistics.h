// The figures of a set of trials: counts by outcome, rates per trial type and
// the spread of the hits' times.
//
// Conventions: the median and the quartiles interpolate linearly between the
// sorted hit times (the q-quantile sits at position q * (n - 1), so the median
// of an even count is the mean of the two middle times); the standard
// deviation is the sample one, divided by n - 1, and needs two hits. The times'
// figures leave out anticipations (hits under 100 ms) and hits above a limit
// the user sets, unless told to keep them; those are counted apart.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "report/trial_row.h"

namespace report {

// A hit faster than this is an anticipation: no one reacts to a lamp this fast.
inline constexpr unsigned long kAnticipationUs = 100000;

// Which hits the times' figures take.
struct FigureRule {
  bool keepAnticipations = false;
  std::optional<unsigned long> maxUs;  // hits above it are left out
};

struct Tally {
  size_t trials = 0;
  size_t hits = 0;
  size_t holdPassed = 0;
  std::array<size_t, kErrorKinds.size()> errors{};  // in the order of kErrorKinds
  size_t releaseTrials = 0;                         // patterns 1 and 2: one pedal to release
  size_t holdTrials = 0;                            // patterns 3 to 7: both pedals to hold
  size_t anticipations = 0;                         // hits under 100 ms
  size_t overLimit = 0;                             // hits above the rule's limit
  std::vector<double> hitMs;                        // the hits the figures take, sorted
  std::vector<double> leftOutMs;                    // the hits they leave out, sorted (the histogram shows them)
  std::optional<double> median, mean, stddev, q1, q3;

  size_t errorTotal() const;
  size_t errorsOf(Outcome kind) const;
};

// count / of, nullopt when there is nothing to divide by.
std::optional<double> Rate(size_t count, size_t of);

struct RunSummary {
  std::string run;
  std::string nickname;
  std::string station;  // empty in records without the column
  std::string session;
  Tally tally;
};

struct NicknameSummary {
  std::string nickname;
  std::string station;  // one player is a nickname at a station: each has a profile of its own
  size_t runs = 0;
  Tally tally;
  // Median of the last run with hits minus that of the first, when two runs have hits.
  std::optional<double> medianChange;
  std::optional<double> firstMedian, lastMedian;
};

struct Summary {
  std::vector<RunSummary> runs;            // by run start, station, nickname, session
  std::vector<NicknameSummary> nicknames;  // by nickname (byte order), then station
  size_t duplicates = 0;                   // trials seen more than once, counted once
  size_t stations = 0;                     // distinct station names given
  FigureRule rule;
};

// Many records read as one study, a trial at a time. A run is one session
// (one start of the program at one station) of one nickname, or in records
// without sessions one run start of one nickname. A trial given twice (the
// same file twice, or records joined) is counted once. Keeps per trial only
// what the figures need.
class Study {
 public:
  explicit Study(FigureRule rule = {}) : rule_(rule) {}
  void add(const TrialRow& row);
  // The figures; the study is empty afterwards.
  Summary finish();

 private:
  struct Entry {
    uint32_t trial;
    uint32_t reactionUs;
    Outcome outcome;
    uint8_t pattern;
  };
  struct Run {
    std::string run, station, nickname, session;
    std::vector<Entry> entries;
  };
  using Key = std::tuple<std::string, std::string, std::string, std::string>;  // run, station, nickname, session

  FigureRule rule_;
  std::map<Key, size_t> index_;
  std::vector<Run> runs_;
  size_t last_ = SIZE_MAX;  // the run of the trial before: lines of one run come together
};

Summary Summarize(const std::vector<TrialRow>& rows, FigureRule rule = {});

// The rows of one player, the nickname matched as the user types it.
std::vector<TrialRow> KeepNickname(const std::vector<TrialRow>& rows, const std::string& nickname);

}  // namespace report
