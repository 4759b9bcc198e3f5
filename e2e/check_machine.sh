#!/usr/bin/env bash
# ampelwache-check on a display: its window over the whole screen, four rows
# of three figures, a last line with one of the two verdicts and an exit code
# that matches it (and matches the printed figures against the README's
# bounds). Where the machine cannot be tested (no display, no XTest, the run
# interrupted) exit code 2 with a clear message; a bad command line gives the
# usage and 2, --help the usage and 0. The figures themselves are not judged
# here: they depend on the machine.
source "$(dirname "$0")/lib.sh"
program="$1"
[ -x "$program" ] || e2e_fail "no program at $program"
e2e_init
cp "$program" "$E2E_TMP/app/ampelwache-check"
check="$E2E_TMP/app/ampelwache-check"
out="$E2E_TMP/check.out"
err="$E2E_TMP/check.err"

# run_check ARGS...: runs it (bounded) and sets RC.
run_check() {
  RC=0
  timeout 60 "$check" "$@" >"$out" 2>"$err" || RC=$?
}

# The command line, decided before any display is looked at.
run_check --help
[ "$RC" = 0 ] || e2e_fail "--help: exit code $RC"
grep -qx 'Aufruf: ampelwache-check \[--trials N\]' "$out" || e2e_fail "--help: no usage line: $(cat "$out")"
for bad in "--trials" "--trials 0" "--trials 20x" "--bogus" "20" "--trials 5 --trials 5"; do
  # shellcheck disable=SC2086
  run_check $bad
  [ "$RC" = 2 ] || e2e_fail "'$bad': exit code $RC, not 2"
  grep -qx 'Aufruf: ampelwache-check \[--trials N\]' "$err" || e2e_fail "'$bad': no usage line: $(cat "$err")"
  [ ! -s "$out" ] || e2e_fail "'$bad': printed $(cat "$out")"
done

# No display: DISPLAY unset, and one where no server answers.
RC=0
env -u DISPLAY timeout 60 "$check" --trials 3 >"$out" 2>"$err" || RC=$?
[ "$RC" = 2 ] || e2e_fail "no DISPLAY: exit code $RC, not 2"
grep -q "DISPLAY ist nicht gesetzt.*nicht geprüft werden" "$err" || e2e_fail "no DISPLAY: unclear message: $(cat "$err")"
silent=999
while xwininfo -root -display ":$silent" >/dev/null 2>&1; do silent=$((silent + 1)); done
RC=0
DISPLAY=":$silent" timeout 60 "$check" --trials 3 >"$out" 2>"$err" || RC=$?
[ "$RC" = 2 ] || e2e_fail "display :$silent: exit code $RC, not 2"
grep -q "der X-Bildschirm \":$silent\" lässt sich nicht öffnen.*nicht geprüft werden" "$err" ||
  e2e_fail "display :$silent: unclear message: $(cat "$err")"

# A server without XTest: no key can be sent.
e2e_start_xvfb 1024x768x24 -extension XTEST
run_check --trials 3
[ "$RC" = 2 ] || e2e_fail "no XTest: exit code $RC, not 2"
grep -q "keine XTest-Erweiterung.*nicht geprüft werden" "$err" || e2e_fail "no XTest: unclear message: $(cat "$err")"

# The real thing, on a display of its own.
e2e_start_xvfb 1024x768x24
timeout 60 "$check" --trials 20 >"$out" 2>"$err" &
pid="$!"
E2E_PIDS+=("$pid")
id="$(e2e_find_window Ampelwache-Check 10)" || e2e_fail "no window of the check: $(cat "$err")"
[ "$(e2e_geometry "$id")" = "1024x768+0+0" ] || e2e_fail "the window is not full screen: $(e2e_geometry "$id")"
e2e_wait_exit "$pid" 60 || e2e_fail "--trials 20 did not end within 60 s"
RC="$E2E_RC"
[ "$RC" = 0 ] || [ "$RC" = 1 ] || e2e_fail "exit code $RC: $(cat "$err")"
cat "$out"
# Each row: its label, then exactly three figures; the bound its p99 has.
over=()
for row in "Taste -> Stempel|2" "Timer-Verspätung|2" "Bild -> Pixel|2" "Zähler-Auflösung|0.001"; do
  label="${row%|*}"
  bound="${row#*|}"
  line="$(grep -F -- "$label " "$out")" || e2e_fail "no row '$label'"
  [ "$(grep -cF -- "$label " "$out")" = 1 ] || e2e_fail "more than one row '$label'"
  figures="${line#"$label"}"
  [[ "$figures" =~ ^\ +[0-9]+\.[0-9]+\ +[0-9]+\.[0-9]+\ +[0-9]+\.[0-9]+$ ]] ||
    e2e_fail "row '$label' is not three figures: '$figures'"
  read -r median p90 p99 <<<"$figures"
  awk -v a="$median" -v b="$p90" -v c="$p99" 'BEGIN { exit !(a <= b && b <= c) }' ||
    e2e_fail "row '$label': median, p90, p99 out of order: $figures"
  if awk -v p="$p99" -v m="$bound" 'BEGIN { exit !(p > m) }'; then over+=("$label"); fi
done
last="$(grep '^Ergebnis: ' "$out")" || e2e_fail "no verdict line"
# Twenty trials are fewer than a p99 needs: the verdict says it is provisional.
case "$last" in
  "Ergebnis: vorläufig geeignet ("*"; nur 20 Versuche je Pfad, ein p99 braucht mindestens 100)") verdict=0 ;;
  "Ergebnis: vorläufig nicht geeignet ("*"; nur 20 Versuche je Pfad, ein p99 braucht mindestens 100)") verdict=1 ;;
  *) e2e_fail "the last line is no provisional verdict: '$last'" ;;
esac
[ "$RC" = "$verdict" ] || e2e_fail "exit code $RC, but the verdict says '$last'"
# A "nicht geeignet" ends in one line naming what to change; a "geeignet" in its verdict.
closing="$(tail -n 1 "$out")"
if [ "$verdict" = 1 ]; then
  [[ "$closing" == "Zu ändern: "* ]] || e2e_fail "no closing line of what to change: '$closing'"
else
  [ "$closing" = "$last" ] || e2e_fail "a fit machine ends in its verdict, not '$closing'"
fi
# A row over its bound is named in a 'nicht geeignet'; a 'geeignet' has none.
for label in "${over[@]}"; do
  [ "$verdict" = 1 ] || e2e_fail "'$label' is over its bound, yet: '$last'"
  grep -qF -- "$label: p99" <<<"$last" || e2e_fail "'$label' is over its bound, but not named: '$last'"
done
# The check keeps to itself: no profile file, nothing else beside it.
[ "$(ls -A "$E2E_TMP/app")" = "ampelwache-check" ] || e2e_fail "files beside the check: $(ls -A "$E2E_TMP/app")"

# Escape during the run: not every trial done, so no verdict.
"$check" --trials 2000 >"$out" 2>"$err" &
pid="$!"
E2E_PIDS+=("$pid")
id="$(e2e_find_window Ampelwache-Check 10)" || e2e_fail "no window of the check: $(cat "$err")"
sleep 0.5
# A second check on the same display meanwhile is refused, and spoils nothing.
second_out="$E2E_TMP/second.out"
second_err="$E2E_TMP/second.err"
RC=0
timeout 30 "$check" --trials 3 >"$second_out" 2>"$second_err" || RC=$?
[ "$RC" = 2 ] || e2e_fail "a second check: exit code $RC, not 2"
grep -q "läuft schon eine Prüfung.*diese zweite nicht gestartet" "$second_err" ||
  e2e_fail "a second check: unclear message: $(cat "$second_err")"
[ ! -s "$second_out" ] || e2e_fail "a second check printed $(cat "$second_out")"
kill -0 "$pid" 2>/dev/null || e2e_fail "the first check ended when the second was refused"
e2e_xdotool key Escape
e2e_wait_exit "$pid" 10 || e2e_fail "Escape did not end the check"
[ "$E2E_RC" = 2 ] || e2e_fail "after Escape: exit code $E2E_RC, not 2"
grep -q "abgebrochen, bevor alle Versuche gemacht waren; kein Ergebnis" "$err" || e2e_fail "after Escape: unclear message: $(cat "$err")"
! grep -q "^Ergebnis" "$out" || e2e_fail "a verdict after Escape: $(cat "$out")"
echo "PASS ampelwache-check"
