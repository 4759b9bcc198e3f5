/*
 * Maps each outcome to its record word and German label, and a word back to its outcome, through
 * one shared table.
 */
#include "report/trial_row.h"

#include "record/format/record_format.h"

namespace report {
namespace {

struct OutcomeNames {
  Outcome outcome;
  std::string_view word;
  std::string_view label;
};

// An outcome without a row here would read as an empty word and label, so a new enumerator needs
// one.
constexpr OutcomeNames kNames[] = {
    {Outcome::kHit, record_format::kHit, "Treffer"},
    {Outcome::kEarly, record_format::kEarly, "zu früh"},
    {Outcome::kWrongPedal, record_format::kWrongPedal, "falsches Pedal"},
    {Outcome::kMiss, record_format::kMiss, "verpasst"},
    {Outcome::kHoldBroken, record_format::kHoldBroken, "Halten gebrochen"},
    {Outcome::kHoldPassed, record_format::kHoldPassed, "gehalten"},
};

}  // namespace

std::string_view OutcomeWord(Outcome outcome) {
  for (const auto& n : kNames)
    if (n.outcome == outcome) return n.word;
  return {};
}

std::optional<Outcome> OutcomeFromWord(std::string_view word) {
  for (const auto& n : kNames)
    if (n.word == word) return n.outcome;
  return std::nullopt;
}

std::string_view OutcomeLabel(Outcome outcome) {
  for (const auto& n : kNames)
    if (n.outcome == outcome) return n.label;
  return {};
}

// Names the two outcomes that are no error, so a new enumerator counts as an error unless it is
// added here.
bool IsError(Outcome outcome) { return outcome != Outcome::kHit && outcome != Outcome::kHoldPassed; }

}  // namespace report
