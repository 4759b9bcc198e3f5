// The figures of a set of trials: counts by outcome and the spread of the hits.
//
// Conventions: the median and the quartiles interpolate linearly between the
// sorted hit times (the q-quantile sits at position q * (n - 1), so the median
// of an even count is the mean of the two middle times); the standard
// deviation is the sample one, divided by n - 1, and needs two hits.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/trial_row.h"

namespace report {

// A hit faster than this is an anticipation: no one reacts to a lamp this fast.
inline constexpr unsigned long kAnticipationUs = 100000;

struct Tally {
  size_t trials = 0;
  size_t hits = 0;
  size_t holdPassed = 0;
  std::array<size_t, kErrorKinds.size()> errors{};  // in the order of kErrorKinds
  size_t anticipations = 0;
  std::vector<double> hitMs;  // sorted
  std::optional<double> median, mean, stddev, q1, q3;

  size_t errorTotal() const;
  size_t errorsOf(Outcome kind) const;
};

Tally TallyTrials(const std::vector<const TrialRow*>& rows);

// The q-quantile (0..1) of sorted values; nullopt when there are none.
std::optional<double> Quantile(const std::vector<double>& sorted, double q);

struct RunSummary {
  std::string run;
  std::string nickname;
  Tally tally;
};

struct NicknameSummary {
  std::string nickname;
  size_t runs = 0;
  Tally tally;
  // Median of the last run with hits minus that of the first, when two runs have hits.
  std::optional<double> medianChange;
  std::optional<double> firstMedian, lastMedian;
};

// How the trials' lamp onsets were stamped.
struct OnsetShare {
  std::array<size_t, kOnsetKinds.size()> trials{};  // in the order of kOnsetKinds
  size_t withoutOnset = 0;                          // early releases, and lines of records without the column

  size_t withOnset() const;
  size_t of(Onset kind) const;
};

struct Summary {
  std::vector<RunSummary> runs;            // by run start, then nickname
  std::vector<NicknameSummary> nicknames;  // by nickname, byte order
  OnsetShare onsets;
};

Summary Summarize(const std::vector<TrialRow>& rows);

// The rows of one player, the nickname compared byte for byte as UTF-8.
std::vector<TrialRow> KeepNickname(const std::vector<TrialRow>& rows, const std::string& nickname);

}  // namespace report
