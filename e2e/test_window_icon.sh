#!/usr/bin/env bash
# The program's window carries its icon, the lamps of assets/ampelwache.ico,
# where window managers and task bars read it (_NET_WM_ICON): on Linux the
# 48-pixel size SDL is given, under Wine the 32- and 16-pixel ones Wine takes
# from WM_SETICON (large and small). Each must be that size of the file,
# pixel for pixel.
#
# usage: test_window_icon.sh PROGRAM
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x24
sizes=(48)
[[ "$1" == *.exe ]] && sizes=(16 32)

e2e_launch
id="$(e2e_find_window Ampelwache 20)" || e2e_fail "no window named Ampelwache"
# The icon follows the window's opening at once.
for _ in $(seq 1 100); do
  xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q "=" && break
  sleep 0.05
done
said="$(python3 "$(dirname "$0")/tools/window_icon_check.py" "$id" "$(dirname "$0")/../assets/ampelwache.ico" "${sizes[@]}" 2>&1)" ||
  e2e_fail "$said"
e2e_xdotool key Escape
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "Escape did not end the program"
echo "PASS: $said"
