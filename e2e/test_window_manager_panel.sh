#!/usr/bin/env bash
# Under a window manager with a panel (icewm, its taskbar along the bottom of
# the screen) the board still covers the whole screen: the bottom 40 rows show
# the board's gradient, not the taskbar, at the title and in the test phase.
#
# usage: test_window_manager_panel.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
e2e_start_xvfb 1024x768x24
e2e_start_icewm

# Pixels of the bottom 40 rows that differ from the backdrop gradient.
bottom_off() { "${BL_SHOTS[@]}" differs "$1" 0 728 1024 40; }

# The desktop before the program starts shows the taskbar there, so the
# check can see it.
desktop="$(bl_shot desktop)" || e2e_fail "no screenshot"
n="$(bottom_off "$desktop")"
[ "$n" -gt 0 ] || e2e_fail "the taskbar does not show in the bottom rows of the bare desktop"

e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_wait_check 10 title "$BL_ASSETS" || e2e_fail "no title"
n="$(bottom_off "$BL_SHOT")"
[ "$n" = 0 ] || e2e_fail "at the title $n pixels of the bottom 40 rows are not the board's gradient"

e2e_xdotool type --delay 20 ZORRO12345 || e2e_fail "xdotool type failed"
e2e_xdotool key Return || e2e_fail "xdotool key Return failed"
bl_wait_ready
n="$(bottom_off "$BL_SHOT")"
[ "$n" = 0 ] || e2e_fail "in the test phase $n pixels of the bottom 40 rows are not the board's gradient"
bl_quit
echo "PASS board over the window manager's panel"
