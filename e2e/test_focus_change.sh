#!/usr/bin/env bash
# Another window takes the keyboard in the middle of a trial: both pedals
# down, the keyboard moves to another program's window, the pedals come up
# there, the keyboard comes back to the board. The interrupted trial is void:
# the board is ready again with every lamp dark and no result shown, no late
# "Fehler" follows, the record holds no line for it, and the next trial plays
# normally, its average counting only itself beside the start value.
#
# usage: test_focus_change.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"
command -v xmessage >/dev/null || e2e_fail "xmessage is not installed"

bl_setup "$1"
record="$E2E_TMP/record.csv"
e2e_start_xvfb 1024x768x24
e2e_launch --record "$record"
board="$(e2e_find_window Ampelwache 10)" || e2e_fail "no window named Ampelwache"
bl_enter FOKUS 12345
bl_wait_ready

xmessage -name anderes -title anderes "ein anderes Programm" >/dev/null 2>&1 &
E2E_PIDS+=("$!")
other="$(e2e_find_window anderes 10)" || e2e_fail "the other window did not open"

bl_pedal down left
bl_pedal down right
# Away and back within the response window of lamps that may have come
# meanwhile (the shortest wait is 100 ms, the window 999 ms).
e2e_xdotool windowfocus --sync "$other" || e2e_fail "the other window did not take the keyboard"
bl_pedal up left
bl_pedal up right
e2e_xdotool windowfocus --sync "$board" || e2e_fail "the board did not take the keyboard back"

bl_wait_lamps "^$BL_READY_LAMPS\$" 3 || e2e_fail "the board is not ready after the keyboard came back: $BL_LAMPS"
# Past any wait and window of the void trial: still ready, nothing shown.
sleep 4.6
shot="$(bl_shot after)" || e2e_fail "no screenshot"
lamps="$(bl_lamps "$shot")"
[ "$lamps" = "$BL_READY_LAMPS" ] || e2e_fail "the void trial lit lamps later: $lamps"
bl_display "$shot"
[ "$BL_LABEL1" = "<hidden>" ] && [ "$BL_LABEL2" = 999 ] ||
  e2e_fail "after the void trial the board shows '$BL_LABEL1' / '$BL_LABEL2', not nothing / 999"

bl_trial 1 play
first="$BL_OUTCOME"
bl_quit
lines="$(tail -n +2 "$record" | grep -c . || true)"
[ "$lines" = 1 ] || e2e_fail "the record holds $lines trial lines, not the one played: $(cat "$record")"
echo "PASS the trial interrupted by another window is void; the next one ($first) counts alone"
