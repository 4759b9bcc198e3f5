#include "report/trial_row.h"

#include <utility>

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

namespace {
constexpr std::array<std::pair<Onset, std::string_view>, 4> kOnsetWords = {
    {{Onset::kFlip, "flip"}, {Onset::kCopy, "copy"}, {Onset::kComposed, "composed"}, {Onset::kUnsynced, "unsynced"}}};
}  // namespace

std::string_view OnsetWord(Onset onset) {
  for (const auto& [kind, word] : kOnsetWords)
    if (kind == onset) return word;
  return {};
}

std::optional<Onset> OnsetFromWord(std::string_view word) {
  for (const auto& [kind, w] : kOnsetWords)
    if (w == word) return kind;
  return std::nullopt;
}

bool IsError(Outcome outcome) { return outcome != Outcome::kHit && outcome != Outcome::kHoldPassed; }

}  // namespace report
