#!/usr/bin/env bash
# Trials with real Ctrl key events on a 1024 x 768 x 24 screen: the entry, the
# red lamp going dark once the board is ready, then trials until one with the
# right-lamp pattern has been measured. Every trial holds both pedals until the
# yellow lamps light and then releases the right pedal: the right-lamp pattern
# must light the green lamp and show a time, every other pattern "Fehler" and
# the red lamp (or, when the window ran out first, "- - -" for a hold
# pattern); the running average is checked against the player's own sum at
# every step (bl_trial in board_lib.sh).
#
# usage: test_trial.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
e2e_start_xvfb 1024x768x24
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"

bl_enter ZORRO 12345
bl_wait_ready

outcomes=()
measured=""
for trial in $(seq 1 20); do
  bl_trial "$trial"
  outcomes+=("$BL_OUTCOME")
  if [[ "$BL_OUTCOME" =~ ^[0-9]+$ ]]; then
    measured=1
    break
  fi
done
[ -n "$measured" ] ||
  e2e_fail "no right-lamp trial was measured in 20 trials ($BL_LATE ran out of time): ${outcomes[*]}"

bl_quit
echo "PASS: ${#outcomes[@]} trials: ${outcomes[*]}"
