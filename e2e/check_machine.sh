#!/usr/bin/env bash
# ampelwache-check on a display: its window over the whole screen, four rows
# of three figures, a line with one of the two verdicts and an exit code that
# matches it (and matches the printed figures against the README's bounds),
# and where not fit a closing line of what to change. Where the machine cannot be tested (no display, no XTest, the run
# interrupted) exit code 2 with a clear message; a bad command line gives the
# usage and 2, --help the usage and 0. The figures themselves are not judged
# here: they depend on the machine.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/check_lib.sh"
ck_setup "$1"
out="$CK_OUT"
err="$CK_ERR"

ck_usage_answers "--trials" "--trials 0" "--trials 20x" "--bogus" "20" "--trials 5 --trials 5"

# No display: DISPLAY unset, and one where no server answers.
RC=0
env -u DISPLAY timeout 60 "${CK_RUN[@]}" --trials 3 >"$out" 2>"$err" || RC=$?
[ "$RC" = 2 ] || e2e_fail "no DISPLAY: exit code $RC, not 2"
grep -q "DISPLAY ist nicht gesetzt.*nicht geprüft werden" "$err" || e2e_fail "no DISPLAY: unclear message: $(cat "$err")"
silent=999
while xwininfo -root -display ":$silent" >/dev/null 2>&1; do silent=$((silent + 1)); done
RC=0
DISPLAY=":$silent" ck_run --trials 3
[ "$RC" = 2 ] || e2e_fail "display :$silent: exit code $RC, not 2"
grep -q "der X-Bildschirm \":$silent\" lässt sich nicht öffnen.*nicht geprüft werden" "$err" ||
  e2e_fail "display :$silent: unclear message: $(cat "$err")"

# A server without XTest: no key can be sent.
e2e_start_xvfb 1024x768x24 -extension XTEST
ck_run --trials 3
[ "$RC" = 2 ] || e2e_fail "no XTest: exit code $RC, not 2"
grep -q "keine XTest-Erweiterung.*nicht geprüft werden" "$err" || e2e_fail "no XTest: unclear message: $(cat "$err")"

# The real thing, on a display of its own.
e2e_start_xvfb 1024x768x24
ck_judge_run 20
# The display row: plain Xvfb runs Present on a clock of its own, with no
# compositor, so the onset is the flip's time (the figures are not judged).
display="$(grep '^Bildwechsel ' "$out")" || e2e_fail "no display row"
[[ "$display" =~ Periode\ [0-9]+\.[0-9]{3}\ ms,\ SD\ [0-9]+\.[0-9]{3}\ ms,\ verpasst\ [0-9]+\ von\ 120,\ an\ den\ Bildwechsel\ gebunden:\ ja$ ]] ||
  e2e_fail "the display row does not measure a clock tied to the flip: '$display'"
ck_alone

ck_start_long
# A second check on the same display meanwhile is refused, and spoils nothing.
second_out="$E2E_TMP/second.out"
second_err="$E2E_TMP/second.err"
RC=0
timeout 30 "${CK_RUN[@]}" --trials 3 >"$second_out" 2>"$second_err" || RC=$?
[ "$RC" = 2 ] || e2e_fail "a second check: exit code $RC, not 2"
grep -q "läuft schon eine Prüfung.*diese zweite nicht gestartet" "$second_err" ||
  e2e_fail "a second check: unclear message: $(cat "$second_err")"
[ ! -s "$second_out" ] || e2e_fail "a second check printed $(cat "$second_out")"
kill -0 "$CK_PID" 2>/dev/null || e2e_fail "the first check ended when the second was refused"
ck_escape_ends
echo "PASS ampelwache-check"
