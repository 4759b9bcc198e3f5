#include "report/trial_row.h"

namespace report {
namespace {

struct OutcomeNames {
  Outcome outcome;
  std::string_view word;
  std::string_view label;
};

constexpr OutcomeNames kNames[] = {
    {Outcome::kHit, "hit", "Treffer"},
    {Outcome::kEarly, "early", "zu früh"},
    {Outcome::kWrongPedal, "wrong_pedal", "falsches Pedal"},
    {Outcome::kMiss, "miss", "verpasst"},
    {Outcome::kHoldBroken, "hold_broken", "Halten gebrochen"},
    {Outcome::kHoldPassed, "hold_passed", "gehalten"},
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

bool IsError(Outcome outcome) { return outcome != Outcome::kHit && outcome != Outcome::kHoldPassed; }

}  // namespace report
