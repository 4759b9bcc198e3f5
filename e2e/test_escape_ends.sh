#!/usr/bin/env bash
# Escape ends the program with exit code 0, and the single-instance claim
# goes with it: the next copy starts.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x24

for round in 1 2; do
  e2e_launch
  id="$(e2e_find_window Ampelwache 10)" || e2e_fail "round $round: no window"
  e2e_wait_painted "$id" || e2e_fail "round $round: the window shows nothing"
  e2e_xdotool key Escape
  e2e_wait_exit "$E2E_PID" 10 || e2e_fail "round $round: Escape did not end the program"
  [ "$E2E_RC" = 0 ] || e2e_fail "round $round: exit code $E2E_RC"
  e2e_wait_for sh -c "! xwininfo -root -tree | grep -q '\"Ampelwache\"'" || e2e_fail "round $round: the window stayed"
done
echo "PASS Escape ends the program"
