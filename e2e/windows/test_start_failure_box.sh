#!/usr/bin/env bash
# A start that fails on Windows is said in a message box, as a program with
# a window has no console to print to: here the single-instance claim cannot
# be taken, because another kind of object holds its name. The box says why,
# no board window opens, nothing goes to the standard error stream, and the
# program ends with exit code 1 once Enter has closed the box.
#
# usage: test_start_failure_box.sh Ampelwache.exe
source "$(dirname "$0")/../lib.sh"
e2e_setup "$1"
box_tool="${E2E_BOX_TEXT_TOOL:?the box text tool}"
holder="${E2E_NAME_HOLDER_TOOL:?the name holder tool}"
e2e_start_xvfb 1024x768x24

"${E2E_WINE_RUN[@]}" "$E2E_WINE_PREFIX" "$holder" 30_03_05_ZEM_Ampelwache 60 >"$E2E_TMP/holder.out" 2>/dev/null &
E2E_PIDS+=("$!")
for _ in $(seq 1 400); do
  grep -q held "$E2E_TMP/holder.out" && break
  sleep 0.05
done
grep -q held "$E2E_TMP/holder.out" || e2e_fail "the name holder did not start"

e2e_launch
text="$("${E2E_WINE_RUN[@]}" "$E2E_WINE_PREFIX" "$box_tool" Ampelwache 20 2>/dev/null)" || e2e_fail "no box"
xwininfo -root -tree | grep -q '"Ampelwache": .* 1024x768+0+0' && e2e_fail "the board window was opened"
e2e_xdotool key Return
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "the program did not end after Enter"
[ "$E2E_RC" = 1 ] || e2e_fail "exit code $E2E_RC, expected 1"
[ "$text" = "die Sperre gegen eine zweite laufende Kopie kann nicht gesetzt werden (CreateSemaphoreA ist mit Fehler 6 gescheitert)" ] ||
  e2e_fail "the box says: $text"
grep -q "Sperre" "$E2E_TMP/program.err" && e2e_fail "the failure went to standard error: $(cat "$E2E_TMP/program.err")"
[ ! -e "$E2E_TMP/app/Ampelwache.ini" ] || e2e_fail "a profile was written"
echo "PASS: $text"
