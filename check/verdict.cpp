/*
 * Turns the measured paths into a Verdict and the Verdict into the two German lines of the result.
 * Judge gathers the reasons as finished text and, apart from them, the labels of the failed paths.
 * VerdictLine joins the reasons; AdviceLine ignores their text and works from the labels, the two
 * flags and the RunFacts. Judge leaves displayUntied false, so a caller that knows better sets it,
 * and clears fit, before asking for advice.
 */
#include "check/verdict.h"

#include <cstdio>

#include "check/stats.h"

namespace check {

namespace {

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// %g drops trailing zeros, so the bounds print as "2" and "0.001", where Fixed with 3 decimals
// would give "2.000".
std::string Short(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

Verdict Judge(const std::vector<PathResult>& paths, int64_t counterFrequency) {
  Verdict v;
  for (const PathResult& p : paths) {
    // Starts at 100 and can only fall: paths of 20 and 500 trials give 20, while 500 alone, or no
    // path, leaves 100 and the verdict is not provisional.
    if (p.trials < v.fewestTrials) v.fewestTrials = p.trials;
    // A trial that gave no figure (a key that never came, a picture that
    // never showed) is a fault of the machine, not a figure to leave out.
    int missing = p.trials - static_cast<int>(p.ms.size());
    if (missing > 0)
      v.reasons.push_back(p.label + ": " + std::to_string(missing) + " von " + std::to_string(p.trials) +
                          " Versuchen ohne Messung");
    // Without samples the percentile would be NaN, so the path is settled here and no second
    // reason about a p99 is added.
    if (p.ms.empty()) {
      if (missing > 0) v.failedPaths.push_back(p.label);
      continue;
    }
    double p99 = Percentile(p.ms, 99);
    // Negated rather than written as >, so a NaN would count as over the bound. A p99 equal to the
    // bound passes.
    if (!(p99 <= p.limitP99Ms))
      v.reasons.push_back(p.label + ": p99 " + Fixed(p99, p.decimals) + " ms über der Grenze von " +
                          Short(p.limitP99Ms) + " ms");
    // One label even when the path gave two reasons.
    if (missing > 0 || !(p99 <= p.limitP99Ms)) v.failedPaths.push_back(p.label);
  }
  v.counterTooSlow = counterFrequency < kLeastCounterFrequency;
  if (v.counterTooSlow)
    v.reasons.push_back("Zähler: " + std::to_string(counterFrequency) + " Hz, unter " +
                        std::to_string(kLeastCounterFrequency) + " Hz");
  // Must follow the counter's check, which may add the last reason.
  v.fit = v.reasons.empty();
  return v;
}

std::string VerdictLine(const Verdict& verdict) {
  std::string line = "Ergebnis: ";
  if (verdict.provisional()) line += "vorläufig ";
  if (verdict.fit) {
    line += "geeignet (jeder Pfad innerhalb seiner Grenze";
  } else {
    line += "nicht geeignet (";
    for (size_t i = 0; i < verdict.reasons.size(); ++i) {
      if (i) line += "; ";
      line += verdict.reasons[i];
    }
  }
  // Still inside the parenthesis both branches left open; the return closes it.
  if (verdict.provisional())
    line += "; nur " + std::to_string(verdict.fewestTrials) + " Versuche je Pfad, ein p99 braucht mindestens " +
            std::to_string(kLeastTrialsForVerdict);
  return line + ")";
}

std::string AdviceLine(const Verdict& verdict, const RunFacts& facts) {
  if (verdict.fit) return {};
  // Compares the text, so a path gets advice only if its label equals one of the constants byte
  // for byte.
  auto failed = [&](const char* label) {
    for (const std::string& f : verdict.failedPaths)
      if (f == label) return true;
    return false;
  };
  std::vector<std::string> changes;
  if (failed(kKeyPath) || failed(kTimerPath)) {
    changes.push_back(facts.realtime ? "die Last: Taste oder Timer kommen trotz Echtzeit-Priorität zu spät, andere "
                                       "Programme beenden, die den Rechner auslasten"
                                     : "die Priorität: ohne Echtzeit-Rechte kommen Taste oder Timer zu spät, als "
                                       "Benutzer mit Echtzeit-Rechten starten (Linux: rtprio in "
                                       "/etc/security/limits.conf)");
  }
  const bool ownRemedy = !facts.untiedRemedy.empty();
  // At most one display entry: a failed pixel path goes before displayUntied.
  if (failed(kPixelPath) && facts.flipTied) {
    changes.push_back("die Anzeige: die Bilder erreichen den Bildschirm zu spät, einen Compositor abschalten");
  } else if (failed(kPixelPath)) {
    changes.push_back("die Anzeige: der Beginn ist nicht an den Bildwechsel gebunden, " +
                      (ownRemedy ? facts.untiedRemedy : "einen Grafiktreiber mit VSync oder X Present verwenden"));
  } else if (verdict.displayUntied) {
    changes.push_back("die Anzeige: der Lampenbeginn ist nicht an den Bildwechsel gebunden, " +
                      (ownRemedy ? facts.untiedRemedy
                                 : "einen Compositor abschalten oder einen Grafiktreiber mit X Present verwenden"));
  }
  if (failed(kCounterPath) || verdict.counterTooSlow)
    changes.push_back("der Zähler: die Zeitmessung ist zu grob, einen Rechner mit feinerem Zähler verwenden");
  if (changes.empty()) return {};
  std::string line = "Zu ändern: ";
  for (size_t i = 0; i < changes.size(); ++i) line += (i ? "; " : "") + changes[i];
  return line;
}

}  // namespace check
