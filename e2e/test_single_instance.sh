#!/usr/bin/env bash
# A second copy ends at once, silently and with exit code 0, while the first
# runs on; once the first is killed outright, a new copy starts and runs.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x24

e2e_launch
first="$E2E_PID"
id="$(e2e_find_window Ampelwache 10)" || e2e_fail "the first copy shows no window"

e2e_launch
second="$E2E_PID"
e2e_wait_exit "$second" 5 || e2e_fail "the second copy did not end"
[ "$E2E_RC" = 0 ] || e2e_fail "the second copy's exit code is $E2E_RC"
e2e_running "$first" || e2e_fail "the first copy ended"
windows="$(xwininfo -root -tree | grep -c -e '"Ampelwache"' -e '"ampelwache"')"
[ "$windows" = 1 ] || e2e_fail "$windows windows or boxes instead of the first copy's one"
e2e_geometry "$id" >/dev/null || e2e_fail "the first copy's window is gone"

kill -KILL "$first"
e2e_wait_exit "$first" 5 || e2e_fail "the first copy did not die"
e2e_wait_for sh -c "! xwininfo -root -tree | grep -q '\"Ampelwache\"'" || e2e_fail "the killed copy's window stayed"

e2e_launch
third="$E2E_PID"
id="$(e2e_find_window Ampelwache 10)" || e2e_fail "no copy starts after the first was killed"
e2e_wait_painted "$id" || e2e_fail "the new copy shows nothing"
sleep 0.5
e2e_running "$third" || e2e_fail "the new copy ended by itself"
e2e_xdotool key Escape
e2e_wait_exit "$third" 10 || e2e_fail "the new copy did not end on Escape"
[ "$E2E_RC" = 0 ] || e2e_fail "the new copy's exit code is $E2E_RC"
echo "PASS single instance"
