#!/usr/bin/env bash
# ampelwache-check.exe under Wine on an Xvfb of its own: the command line's
# answers, then a run with keys through SendInput and pixels from the screen's
# device context: its window over the whole screen, four rows of three
# figures, the display row (under Wine without composition times, so not
# fit), the verdict with its reasons and an exit code that matches it and
# the printed figures against their bounds; Escape during a
# run gives no verdict and 2. The figures themselves depend on the machine.
#
# usage: check_machine.sh ampelwache-check.exe
. "$(dirname "$0")/../lib.sh"
program="$1"
[ -f "$program" ] || e2e_fail "no program at $program"
e2e_init
cp "$program" "$E2E_TMP/app/ampelwache-check.exe"
E2E_PROGRAM="$E2E_TMP/app/ampelwache-check.exe"
E2E_WINE_PREFIX="${E2E_WINEPREFIX:-$(cd "$(dirname "$program")" && pwd)/wine-prefix}"
wine_run=(bash "$(dirname "$0")/../../cmake/wine-run.sh" "$E2E_WINE_PREFIX" "$E2E_PROGRAM")
out="$E2E_TMP/check.out"
err="$E2E_TMP/check.err"

e2e_start_xvfb 1024x768x24
run_check() {
  RC=0
  timeout 60 "${wine_run[@]}" "$@" >"$out" 2>"$err" || RC=$?
}

run_check --help
[ "$RC" = 0 ] || e2e_fail "--help: exit code $RC"
grep -q '^Aufruf: ampelwache-check \[--trials N\]' "$out" || e2e_fail "--help: no usage line: $(cat "$out")"
for bad in "--trials 0" "--bogus"; do
  # shellcheck disable=SC2086
  run_check $bad
  [ "$RC" = 2 ] || e2e_fail "'$bad': exit code $RC, not 2"
  grep -q '^Aufruf: ampelwache-check \[--trials N\]' "$err" || e2e_fail "'$bad': no usage line: $(cat "$err")"
done

# The real thing.
"${wine_run[@]}" --trials 20 >"$out" 2>"$err" &
pid="$!"
E2E_PIDS+=("$pid")
id="$(e2e_find_window Ampelwache-Check 20)" || e2e_fail "no window of the check: $(cat "$err")"
[ "$(e2e_geometry "$id")" = "1024x768+0+0" ] || e2e_fail "the window is not full screen: $(e2e_geometry "$id")"
e2e_wait_exit "$pid" 90 || e2e_fail "--trials 20 did not end within 90 s"
RC="$E2E_RC"
tr -d '\r' <"$out" >"$out.lf"
cat "$out.lf"
[ "$RC" = 0 ] || [ "$RC" = 1 ] || e2e_fail "exit code $RC: $(cat "$err")"
grep -q '^Bildschirm 1024 x 768 x [0-9]*, Darstellung GDI (SetDIBitsToDevice), Priorität ' "$out.lf" ||
  e2e_fail "no line of the screen, its present and the priority"
over=()
for row in "Taste -> Stempel|2" "Timer-Verspätung|2" "Bild -> Pixel|2" "Zähler-Auflösung|0.001"; do
  label="${row%|*}"
  bound="${row#*|}"
  line="$(grep -F -- "$label " "$out.lf")" || e2e_fail "no row '$label'"
  [ "$(grep -cF -- "$label " "$out.lf")" = 1 ] || e2e_fail "more than one row '$label'"
  figures="${line#"$label"}"
  [[ "$figures" =~ ^\ +[0-9]+\.[0-9]+\ +[0-9]+\.[0-9]+\ +[0-9]+\.[0-9]+$ ]] ||
    e2e_fail "row '$label' is not three figures: '$figures'"
  read -r median p90 p99 <<<"$figures"
  awk -v a="$median" -v b="$p90" -v c="$p99" 'BEGIN { exit !(a <= b && b <= c) }' ||
    e2e_fail "row '$label': median, p90, p99 out of order: $figures"
  if awk -v p="$p99" -v m="$bound" 'BEGIN { exit !(p > m) }'; then over+=("$label"); fi
done
# The display row: Wine's DWM reports a refresh period but no composition
# times, so the frames keep the stamp after GDI and the onset is not tied to
# the display.
display="$(grep '^Bildwechsel ' "$out.lf")" || e2e_fail "no display row"
[ "$(grep -c '^Bildwechsel ' "$out.lf")" = 1 ] || e2e_fail "more than one display row"
[[ "$display" =~ ^Bildwechsel\ +Periode\ [0-9]+\.[0-9]{3}\ ms\ \(gemeldet\),\ SD\ -\ ms,\ verpasst\ [0-9]+\ von\ 120,\ an\ den\ Bildwechsel\ gebunden:\ nein,\ (.*)$ ]] ||
  e2e_fail "the display row is not the one of frames without composition times: '$display'"
why="${BASH_REMATCH[1]}"
[[ "$why" == "das System meldet keine Zeiten der Komposition ("*"qpcCompose 0)" ]] ||
  e2e_fail "the display row gives no reason of DWM's: '$why'"
last="$(grep '^Ergebnis: ' "$out.lf")" || e2e_fail "no verdict line"
# Twenty trials are fewer than a p99 needs: the verdict is provisional, and
# without a tied onset never fit.
case "$last" in
  "Ergebnis: vorläufig nicht geeignet ("*")") verdict=1 ;;
  *) e2e_fail "the line is no provisional 'nicht geeignet': '$last'" ;;
esac
grep -qF -- "Lampenbeginn nicht an den Bildwechsel gebunden: $why" <<<"$last" ||
  e2e_fail "the verdict does not give the display's reason: '$last'"
# A "nicht geeignet" ends in one line naming what to change: here the display.
closing="$(tail -n 1 "$out.lf")"
[[ "$closing" == "Zu ändern: "*"die Anzeige: "*"nicht an den Bildwechsel gebunden, auf Windows 8 oder neuer"* ]] ||
  e2e_fail "no closing line naming the display: '$closing'"
[[ "$closing" != *"X Present"* ]] || e2e_fail "the closing line names the X server's remedy: '$closing'"
[ "$RC" = "$verdict" ] || e2e_fail "exit code $RC, but the verdict says '$last'"
for label in "${over[@]}"; do
  [ "$verdict" = 1 ] || e2e_fail "'$label' is over its bound, yet: '$last'"
  grep -qF -- "$label: p99" <<<"$last" || e2e_fail "'$label' is over its bound, but not named: '$last'"
done
[ "$(ls -A "$E2E_TMP/app")" = "ampelwache-check.exe" ] || e2e_fail "files beside the check: $(ls -A "$E2E_TMP/app")"

# Escape during a run: not every trial done, so no verdict.
"${wine_run[@]}" --trials 2000 >"$out" 2>"$err" &
pid="$!"
E2E_PIDS+=("$pid")
id="$(e2e_find_window Ampelwache-Check 20)" || e2e_fail "no window of the check: $(cat "$err")"
sleep 1
e2e_xdotool key Escape
e2e_wait_exit "$pid" 20 || e2e_fail "Escape did not end the check"
[ "$E2E_RC" = 2 ] || e2e_fail "after Escape: exit code $E2E_RC, not 2"
grep -q "abgebrochen, bevor alle Versuche gemacht waren; kein Ergebnis" "$err" || e2e_fail "after Escape: unclear message: $(cat "$err")"
! grep -q "^Ergebnis" "$out" || e2e_fail "a verdict after Escape: $(cat "$out")"
echo "PASS ampelwache-check.exe"
