#include "report/statistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace report {
namespace {

size_t ErrorIndex(Outcome kind) {
  return static_cast<size_t>(std::find(kErrorKinds.begin(), kErrorKinds.end(), kind) - kErrorKinds.begin());
}

}  // namespace

size_t Tally::errorTotal() const { return std::accumulate(errors.begin(), errors.end(), size_t{0}); }

size_t Tally::errorsOf(Outcome kind) const {
  const size_t i = ErrorIndex(kind);
  return i < errors.size() ? errors[i] : 0;
}

std::optional<double> Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return std::nullopt;
  const double pos = q * static_cast<double>(sorted.size() - 1);
  const auto lower = static_cast<size_t>(std::floor(pos));
  const size_t upper = std::min(lower + 1, sorted.size() - 1);
  const double frac = pos - static_cast<double>(lower);
  return sorted[lower] + (sorted[upper] - sorted[lower]) * frac;
}

Tally TallyTrials(const std::vector<const TrialRow*>& rows) {
  Tally t;
  for (const TrialRow* row : rows) {
    ++t.trials;
    if (row->outcome == Outcome::kHit) {
      ++t.hits;
      const unsigned long us = row->reactionUs.value_or(0);
      if (us < kAnticipationUs) ++t.anticipations;
      t.hitMs.push_back(static_cast<double>(us) / 1000.0);
    } else if (row->outcome == Outcome::kHoldPassed) {
      ++t.holdPassed;
    } else {
      ++t.errors[ErrorIndex(row->outcome)];
    }
  }
  std::sort(t.hitMs.begin(), t.hitMs.end());
  const size_t n = t.hitMs.size();
  if (n > 0) {
    t.median = Quantile(t.hitMs, 0.5);
    t.q1 = Quantile(t.hitMs, 0.25);
    t.q3 = Quantile(t.hitMs, 0.75);
    const double mean = std::accumulate(t.hitMs.begin(), t.hitMs.end(), 0.0) / static_cast<double>(n);
    t.mean = mean;
    if (n > 1) {
      double squares = 0;
      for (double v : t.hitMs) squares += (v - mean) * (v - mean);
      t.stddev = std::sqrt(squares / static_cast<double>(n - 1));
    }
  }
  return t;
}

size_t OnsetShare::withOnset() const {
  size_t n = 0;
  for (size_t t : trials) n += t;
  return n;
}

size_t OnsetShare::of(Onset kind) const {
  for (size_t i = 0; i < kOnsetKinds.size(); ++i)
    if (kOnsetKinds[i] == kind) return trials[i];
  return 0;
}

Summary Summarize(const std::vector<TrialRow>& rows) {
  // Run starts share one format, so their text order is their time order.
  std::map<std::pair<std::string, std::string>, std::vector<const TrialRow*>> byRun;
  std::map<std::string, std::vector<const TrialRow*>> byNickname;
  for (const TrialRow& row : rows) {
    byRun[{row.run, row.nickname}].push_back(&row);
    byNickname[row.nickname].push_back(&row);
  }
  Summary s;
  for (const TrialRow& row : rows) {
    if (!row.onset) {
      ++s.onsets.withoutOnset;
      continue;
    }
    for (size_t i = 0; i < kOnsetKinds.size(); ++i)
      if (kOnsetKinds[i] == *row.onset) ++s.onsets.trials[i];
  }
  for (const auto& [key, runRows] : byRun) s.runs.push_back({key.first, key.second, TallyTrials(runRows)});
  for (const auto& [nickname, nickRows] : byNickname) {
    NicknameSummary n;
    n.nickname = nickname;
    n.tally = TallyTrials(nickRows);
    std::vector<double> medians;
    for (const RunSummary& run : s.runs) {
      if (run.nickname != nickname) continue;
      ++n.runs;
      if (run.tally.median) medians.push_back(*run.tally.median);
    }
    if (!medians.empty()) {
      n.firstMedian = medians.front();
      n.lastMedian = medians.back();
    }
    if (medians.size() >= 2) n.medianChange = medians.back() - medians.front();
    s.nicknames.push_back(std::move(n));
  }
  return s;
}

std::vector<TrialRow> KeepNickname(const std::vector<TrialRow>& rows, const std::string& nickname) {
  std::vector<TrialRow> kept;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
               [&](const TrialRow& r) { return r.nickname == nickname; });
  return kept;
}

}  // namespace report
