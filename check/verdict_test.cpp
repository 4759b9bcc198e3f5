/*
 * Checks Judge, VerdictLine and AdviceLine through tables of cases, with the expected German text
 * written out. The helpers build paths whose p99 is known beforehand: equal samples give that
 * value, and WithLargest gives one between its two. Advice is tested on what Judge returns, so
 * those cases also cover the labels that pass from one to the other. The one thing Judge does not
 * find out, an onset untied to the display, is set by hand.
 */
#include "check/verdict.h"

#include <gtest/gtest.h>

namespace check {
namespace {

std::vector<double> Repeat(double v, int n) { return std::vector<double>(static_cast<size_t>(n), v); }

// Twenty samples whose p99 lands on `top`: nineteen small ones and the largest.
std::vector<double> WithLargest(double small, double top) {
  // With 20 samples p99 sits at rank 0.99 * 19 = 18.81, so it is small + 0.81 * (top - small): 0.3
  // and 10 give 8.157, 0.1 and 2.5 give 2.044. One slow sample is thus enough to break a bound.
  std::vector<double> v = Repeat(small, 19);
  v.push_back(top);
  return v;
}

// Judge takes trials minus samples as lost, so 17 samples with the default 20 make 3 missing. A
// test with another number of samples must pass trials too, unless it wants losses.
PathResult Key(std::vector<double> ms, int trials = 20) {
  return {"Taste -> Stempel", trials, std::move(ms), kKeyLimitMs, 3};
}
PathResult Pixel(std::vector<double> ms) { return {"Bild -> Pixel", 20, std::move(ms), kPixelLimitMs, 3}; }
// Six decimals, so that 0.015625 ms is printed whole in the reason.
PathResult Counter(std::vector<double> ms) { return {"Zähler-Auflösung", 20, std::move(ms), kResolutionLimitMs, 6}; }

TEST(Judge, EveryBoundAndTheReasonItGives) {
  constexpr int64_t kGHz = 1000000000;
  struct Case {
    const char* what;
    std::vector<PathResult> paths;
    int64_t frequency;
    std::vector<std::string> reasons;  // empty: fit
  };
  // Frequencies of 999999 and 0 both fall below the least of 1000000. In the last case 20 samples
  // of 21 trials give the key path two reasons, first the loss, then the p99 of 0.3 + 0.81 * 2.7 =
  // 2.487; the counter comes after the paths.
  const std::vector<Case> cases = {
      {"all well", {Key(Repeat(0.3, 20)), Pixel(Repeat(0.5, 20)), Counter(Repeat(0.00003, 20))}, kGHz, {}},
      {"p99 exactly at the bound", {Key(Repeat(2.0, 20)), Counter(Repeat(0.001, 20))}, kGHz, {}},
      {"one slow key in twenty pulls p99 over",
       {Key(WithLargest(0.3, 10.0)), Pixel(Repeat(0.5, 20))},
       kGHz,
       {"Taste -> Stempel: p99 8.157 ms über der Grenze von 2 ms"}},
      {"a good median does not save a bad tail",
       {Pixel(WithLargest(0.1, 2.5))},
       kGHz,
       {"Bild -> Pixel: p99 2.044 ms über der Grenze von 2 ms"}},
      {"a coarse counter",
       {Counter(Repeat(0.015625, 20))},
       kGHz,
       {"Zähler-Auflösung: p99 0.015625 ms über der Grenze von 0.001 ms"}},
      {"lost keys count although the rest are quick",
       {Key(Repeat(0.3, 17))},
       kGHz,
       {"Taste -> Stempel: 3 von 20 Versuchen ohne Messung"}},
      {"no figure at all", {Key({})}, kGHz, {"Taste -> Stempel: 20 von 20 Versuchen ohne Messung"}},
      {"a slow counter frequency", {Counter(Repeat(0.0005, 20))}, 999999, {"Zähler: 999999 Hz, unter 1000000 Hz"}},
      {"no counter", {}, 0, {"Zähler: 0 Hz, unter 1000000 Hz"}},
      {"every fault in order",
       {Key(WithLargest(0.3, 3.0), 21), Pixel(WithLargest(0.1, 2.5))},
       1000,
       {"Taste -> Stempel: 1 von 21 Versuchen ohne Messung", "Taste -> Stempel: p99 2.487 ms über der Grenze von 2 ms",
        "Bild -> Pixel: p99 2.044 ms über der Grenze von 2 ms", "Zähler: 1000 Hz, unter 1000000 Hz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Verdict v = Judge(c.paths, c.frequency);
    EXPECT_EQ(v.fit, c.reasons.empty());
    // Whole vectors are compared, so the order and the wording of the reasons count, not just
    // their number.
    EXPECT_EQ(v.reasons, c.reasons);
  }
}

TEST(VerdictLine, OneOfTheTwoVerdictsWithItsReasons) {
  // The members not named keep their defaults; fewestTrials is then 100, so neither line says
  // "vorläufig".
  EXPECT_EQ(VerdictLine({true, {}}), "Ergebnis: geeignet (jeder Pfad innerhalb seiner Grenze)");
  EXPECT_EQ(VerdictLine({false, {"a: b", "c"}}), "Ergebnis: nicht geeignet (a: b; c)");
}

// A p99 of fewer than a hundred samples is their largest one or two: the
// verdict says it is only a first look, and how many trials a real one needs.
TEST(VerdictLine, TooFewTrialsMakeTheVerdictProvisional) {
  struct Case {
    int trials;
    bool fast;
    const char* line;
  };
  // 99 and 100 lie on either side of the threshold, and the 99 case also shows that the note on
  // trials follows the reasons.
  const Case cases[] = {
      {1, true,
       "Ergebnis: vorläufig geeignet (jeder Pfad innerhalb seiner Grenze; nur 1 Versuche je Pfad, ein p99 "
       "braucht mindestens 100)"},
      {99, false,
       "Ergebnis: vorläufig nicht geeignet (Taste -> Stempel: p99 9.000 ms über der Grenze von 2 ms; nur 99 "
       "Versuche je Pfad, ein p99 braucht mindestens 100)"},
      {100, true, "Ergebnis: geeignet (jeder Pfad innerhalb seiner Grenze)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trials);
    // As many samples as trials, so nothing is missing, and all are equal, so p99 is 0.3 or 9.0
    // whatever the count.
    const Verdict v = Judge({Key(Repeat(c.fast ? 0.3 : 9.0, c.trials), c.trials)}, 1000000000);
    EXPECT_EQ(v.fit, c.fast);
    EXPECT_EQ(VerdictLine(v), c.line);
  }
}

// The closing line names what to change, from the paths that failed and how
// the check ran; a fit machine gets none.
TEST(AdviceLine, NamesTheCauseFromTheFiguresThatFailed) {
  constexpr int64_t kGHz = 1000000000;
  // Built in place, since no helper makes a timer path; its p99 is 8.157 against a bound of 2.
  const PathResult timerLate{kTimerPath, 20, WithLargest(0.3, 10.0), kTimerLimitMs, 3};
  struct Case {
    const char* what;
    std::vector<PathResult> paths;
    int64_t frequency;
    RunFacts facts;
    std::vector<std::string> parts;  // each must be in the line; none: no line
  };
  // A part that begins with "Zu ändern: " also proves that its cause comes first, and "; die
  // Anzeige" that the display comes second. The fit case expects no line although both its facts
  // are false: fit is looked at before the facts.
  const std::vector<Case> cases = {
      {"fit", {Key(Repeat(0.3, 20)), Pixel(Repeat(0.5, 20))}, kGHz, {false, false}, {}},
      {"late keys without real-time rights",
       {Key(WithLargest(0.3, 10.0))},
       kGHz,
       {false, true},
       {"Zu ändern: die Priorität", "als Benutzer mit Echtzeit-Rechten starten"}},
      {"late timer at real-time priority: the load",
       {timerLate},
       kGHz,
       {true, true},
       {"Zu ändern: die Last", "andere Programme beenden"}},
      {"keys that never came count as late", {Key({})}, kGHz, {true, true}, {"die Last"}},
      {"late pixels without a flip-tied onset",
       {Pixel(WithLargest(0.1, 9.0))},
       kGHz,
       {true, false},
       {"Zu ändern: die Anzeige", "nicht an den Bildwechsel gebunden"}},
      {"late pixels though flip-tied",
       {Pixel(WithLargest(0.1, 9.0))},
       kGHz,
       {true, true},
       {"die Anzeige: die Bilder erreichen den Bildschirm zu spät"}},
      {"a slow counter", {Key(Repeat(0.3, 20))}, 1000, {true, true}, {"Zu ändern: der Zähler"}},
      {"two causes in one line",
       {Key(WithLargest(0.3, 10.0)), Pixel(WithLargest(0.1, 9.0))},
       kGHz,
       {false, false},
       {"die Priorität", "; die Anzeige"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = AdviceLine(Judge(c.paths, c.frequency), c.facts);
    if (c.parts.empty()) {
      EXPECT_EQ(line, "");
    }
    for (const std::string& part : c.parts) EXPECT_NE(line.find(part), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
  }
  // Fit paths, but the display row found the onset untied (a compositor's copy).
  Verdict untied = Judge({Key(Repeat(0.3, 20)), Pixel(Repeat(0.5, 20))}, kGHz);
  // Both fields are needed: AdviceLine returns "" while fit is true, and without displayUntied it
  // would find no cause, as no path failed.
  untied.fit = false;
  untied.displayUntied = true;
  EXPECT_NE(AdviceLine(untied, {true, true}).find("Zu ändern: die Anzeige: der Lampenbeginn ist nicht an den Bildwechsel"),
            std::string::npos);
  // A platform without X gives its own remedy for both untied cases.
  const RunFacts windows{true, false, "auf Windows 8 oder neuer prüfen"};
  // The two verdicts take different branches: the first has no failed path and goes by
  // displayUntied, the second has a failed pixel path with flipTied false.
  for (const Verdict& v : {untied, Judge({Pixel(WithLargest(0.1, 9.0))}, kGHz)}) {
    const std::string line = AdviceLine(v, windows);
    EXPECT_NE(line.find("nicht an den Bildwechsel gebunden, auf Windows 8 oder neuer prüfen"), std::string::npos)
        << line;
    // Both default remedies name X Present, so its absence shows that the platform's own text
    // replaced them.
    EXPECT_EQ(line.find("X Present"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace check
