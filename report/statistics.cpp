/*
 * Groups trial rows into runs and players and works out their figures. Study::add files each row
 * under its run; Study::finish then sorts a run's entries, drops repeated trials and feeds the
 * rest through two Counters, one for the run's tally and one for the player's. A Counter only
 * counts and collects unsorted times, so Close has to follow the last add before median,
 * quartiles, mean and deviation exist. Summarize does both steps for a ready list of rows.
 */
#include "report/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "record/format/record_format.h"
#include "stats/quantile.h"

namespace report {
namespace {

// Gives kErrorKinds.size() for an outcome that is no error. errorsOf checks for that; Counter::add
// relies on each outcome besides kHit and kHoldPassed being in the list.
size_t ErrorIndex(Outcome kind) {
  return static_cast<size_t>(std::find(kErrorKinds.begin(), kErrorKinds.end(), kind) - kErrorKinds.begin());
}

// Counts trials into a tally; Close() works out the times' figures.
class Counter {
 public:
  Counter(Tally& tally, const FigureRule& rule) : t_(tally), rule_(rule) {}
  void add(Outcome outcome, int pattern, unsigned long reactionUs) {
    ++t_.trials;
    if (pattern >= 3) {
      ++t_.holdTrials;
    } else {
      ++t_.releaseTrials;
    }
    if (outcome == Outcome::kHit) {
      ++t_.hits;
      // Both limits are exclusive: with a maximum of 500000, hits of 100000 and 500000 us are
      // taken, while 99999 and 500001 are left out. Anticipations are counted even when the rule
      // keeps them.
      const bool anticipation = reactionUs < kAnticipationUs;
      const bool over = rule_.maxUs && reactionUs > *rule_.maxUs;
      if (anticipation) ++t_.anticipations;
      if (over) ++t_.overLimit;
      ((!anticipation || rule_.keepAnticipations) && !over ? t_.hitMs : t_.leftOutMs)
          .push_back(static_cast<double>(reactionUs) / 1000.0);
    } else if (outcome == Outcome::kHoldPassed) {
      ++t_.holdPassed;
    } else {
      ++t_.errors[ErrorIndex(outcome)];
    }
  }

 private:
  Tally& t_;
  const FigureRule& rule_;
};

void Close(Tally& t) {
  std::sort(t.hitMs.begin(), t.hitMs.end());
  t.hitMs.shrink_to_fit();
  // Sorted before the early return, since the histogram reads the extremes of this list even when
  // no hit was taken.
  std::sort(t.leftOutMs.begin(), t.leftOutMs.end());
  const size_t n = t.hitMs.size();
  if (n == 0) return;
  t.median = stats::QuantileOfSorted(t.hitMs, 0.5);
  t.q1 = stats::QuantileOfSorted(t.hitMs, 0.25);
  t.q3 = stats::QuantileOfSorted(t.hitMs, 0.75);
  const double mean = std::accumulate(t.hitMs.begin(), t.hitMs.end(), 0.0) / static_cast<double>(n);
  t.mean = mean;
  // For 200 and 300 ms the squares sum to 5000, divided by 1, which gives 70.7 ms.
  if (n > 1) {
    double squares = 0;
    for (double v : t.hitMs) squares += (v - mean) * (v - mean);
    t.stddev = std::sqrt(squares / static_cast<double>(n - 1));
  }
}

}  // namespace

size_t Tally::errorTotal() const { return std::accumulate(errors.begin(), errors.end(), size_t{0}); }

size_t Tally::errorsOf(Outcome kind) const {
  const size_t i = ErrorIndex(kind);
  return i < errors.size() ? errors[i] : 0;
}

std::optional<double> Rate(size_t count, size_t of) {
  if (of == 0) return std::nullopt;
  return static_cast<double>(count) / static_cast<double>(of);
}

void Study::add(const TrialRow& row) {
  // Rows of the same run usually follow each other, so the map is searched only when the run
  // changes. A run that comes back later is found there and continued, not started anew.
  if (last_ >= runs_.size() || runs_[last_].run != row.run || runs_[last_].nickname != row.nickname ||
      runs_[last_].station != row.station || runs_[last_].session != row.session) {
    auto [at, added] = index_.try_emplace(Key{row.run, row.station, row.nickname, row.session}, runs_.size());
    if (added) runs_.push_back({row.run, row.station, row.nickname, row.session, {}});
    last_ = at->second;
  }
  const auto us = static_cast<uint32_t>(std::min<unsigned long>(row.reactionUs.value_or(0), UINT32_MAX));
  runs_[last_].entries.push_back({row.trial, us, row.outcome, static_cast<uint8_t>(row.pattern)});
}

Summary Study::finish() {
  Summary s;
  s.rule = rule_;
  // One player: a nickname at a station.
  std::map<std::pair<std::string, std::string>, NicknameSummary> players;
  std::map<std::string, bool> stations;
  // Run starts share one format, so the key's text order is the time order.
  for (const auto& [key, i] : index_) {
    Run& run = runs_[i];
    // The first of each trial number counts; lines come in the order written.
    std::stable_sort(run.entries.begin(), run.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.trial < b.trial; });
    RunSummary r{run.run, run.nickname, run.station, run.session, {}};
    // The reference stays valid while later runs add players, because a std::map doesn't move its
    // elements.
    NicknameSummary& player = players[{run.nickname, run.station}];
    Counter counter(r.tally, rule_);
    Counter all(player.tally, rule_);
    for (size_t k = 0; k < run.entries.size(); ++k) {
      const Entry& e = run.entries[k];
      // Compares with the entry before, itself perhaps skipped, so a trial given three times adds
      // two duplicates.
      if (k > 0 && run.entries[k - 1].trial == e.trial) {
        ++s.duplicates;
        continue;
      }
      counter.add(e.outcome, e.pattern, e.reactionUs);
      all.add(e.outcome, e.pattern, e.reactionUs);
    }
    // Swapping with an empty vector gives the memory back at once; clear() would keep it.
    std::vector<Entry>().swap(run.entries);
    Close(r.tally);
    player.nickname = run.nickname;
    player.station = run.station;
    ++player.runs;
    if (r.tally.median) {
      // Relies on the runs coming in time order. Medians of 320, none, 300 and 290 leave first
      // 320, last 290 and change -30; with one median the change stays empty.
      if (!player.firstMedian)
        player.firstMedian = r.tally.median;
      else
        player.medianChange = *r.tally.median - *player.firstMedian;
      player.lastMedian = r.tally.median;
    }
    if (!run.station.empty()) stations[run.station] = true;
    s.runs.push_back(std::move(r));
  }
  for (auto& [key, player] : players) {
    Close(player.tally);
    s.nicknames.push_back(std::move(player));
  }
  s.stations = stations.size();
  index_.clear();
  runs_.clear();
  last_ = SIZE_MAX;
  return s;
}

Summary Summarize(const std::vector<TrialRow>& rows, FigureRule rule) {
  Study study(rule);
  for (const TrialRow& row : rows) study.add(row);
  return study.finish();
}

std::vector<TrialRow> KeepNickname(const std::vector<TrialRow>& rows, const std::string& nickname) {
  // Brings the typed name into its stored form first, as the comparison is exact. Stations aren't
  // compared, so rows from all of them stay.
  const std::string stored = record_format::NicknameAsStored(nickname);
  std::vector<TrialRow> kept;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
               [&](const TrialRow& r) { return r.nickname == stored; });
  return kept;
}

}  // namespace report
