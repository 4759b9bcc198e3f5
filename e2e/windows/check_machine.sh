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
. "$(dirname "$0")/../check_lib.sh"
ck_setup "$1"

e2e_start_xvfb 1024x768x24
ck_usage_answers "--trials 0" "--bogus"

# The real thing.
ck_judge_run 20
grep -q '^Bildschirm 1024 x 768 x [0-9]*, Darstellung GDI (SetDIBitsToDevice), Priorität ' "$CK_OUT" ||
  e2e_fail "no line of the screen, its present and the priority"
# The display row: Wine's DWM reports a refresh period but no composition
# times, so the frames keep the stamp after GDI and the onset is not tied to
# the display.
display="$(grep '^Bildwechsel ' "$CK_OUT")" || e2e_fail "no display row"
[ "$(grep -c '^Bildwechsel ' "$CK_OUT")" = 1 ] || e2e_fail "more than one display row"
[[ "$display" =~ ^Bildwechsel\ +Periode\ [0-9]+\.[0-9]{3}\ ms\ \(gemeldet\),\ SD\ -\ ms,\ verpasst\ [0-9]+\ von\ 120,\ an\ den\ Bildwechsel\ gebunden:\ nein,\ (.*)$ ]] ||
  e2e_fail "the display row is not the one of frames without composition times: '$display'"
why="${BASH_REMATCH[1]}"
[[ "$why" == "das System meldet keine Zeiten der Komposition ("*"qpcCompose 0)" ]] ||
  e2e_fail "the display row gives no reason of DWM's: '$why'"
# Without a tied onset the verdict is never fit, and it gives the display's
# reason; its closing line names the display, with the remedy of Windows.
last="$(grep '^Ergebnis: ' "$CK_OUT")"
[[ "$last" == "Ergebnis: vorläufig nicht geeignet ("*")" ]] || e2e_fail "the line is no provisional 'nicht geeignet': '$last'"
grep -qF -- "Lampenbeginn nicht an den Bildwechsel gebunden: $why" <<<"$last" ||
  e2e_fail "the verdict does not give the display's reason: '$last'"
closing="$(tail -n 1 "$CK_OUT")"
[[ "$closing" == "Zu ändern: "*"die Anzeige: "*"nicht an den Bildwechsel gebunden, auf Windows 8 oder neuer"* ]] ||
  e2e_fail "no closing line naming the display: '$closing'"
[[ "$closing" != *"X Present"* ]] || e2e_fail "the closing line names the X server's remedy: '$closing'"
ck_alone

ck_start_long
ck_escape_ends
echo "PASS ampelwache-check.exe"
