#!/usr/bin/env bash
# The entry under real X key events, on a US and a German layout:
#  - with NumLock off the keypad is the cursor block: keypad 4 is the Left
#    arrow and removes the last character; keypad 6, 8 and 2 type nothing
#  - with NumLock on the keypad types its digits
#  - a key types what it types at its release: Shift let go before the 1 is
#    let go gives "1", not the press's "!"
# The nickname and code that reach the registry in the profile file show it.
#
# usage: test_entry_keys.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
command -v setxkbmap >/dev/null || e2e_fail "setxkbmap is not installed"

# Keycodes (the same keys on both layouts): 10 the digit 1, 47 the key right
# of L, 80 keypad 8, 83 keypad 4, 84 keypad 5, 85 keypad 6, 88 keypad 2.
for layout in us de; do
  e2e_start_xvfb 1024x768x24
  setxkbmap -display "$DISPLAY" "$layout" || e2e_fail "setxkbmap $layout failed"
  rm -f "$BL_PROFILE"
  e2e_launch
  e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "$layout: no window named Ampelwache"
  bl_wait_check 10 title "$BL_ASSETS" || e2e_fail "$layout: the title did not appear"

  # Nickname: A B C D E, keypad 4 takes the E back, the other arrows of the
  # keypad type nothing, then a fifth letter: X, or on the German layout the
  # key right of L, which types o with diaeresis there.
  e2e_xdotool type --delay 20 ABCDE || e2e_fail "xdotool type failed"
  e2e_xdotool key --delay 20 83 85 80 88 || e2e_fail "xdotool key (keypad) failed"
  if [ "$layout" = de ]; then
    e2e_xdotool key 47 || e2e_fail "xdotool key 47 failed"
    want=$'registry\tABCD\\xd6\t14567'
  else
    e2e_xdotool type X || e2e_fail "xdotool type failed"
    want=$'registry\tABCDX\t14567'
  fi
  # Code: Shift down, 1 down, Shift up, 1 up; then with NumLock on keypad
  # 4, 5, 6; then 7.
  e2e_xdotool keydown Shift_L keydown 10 keyup Shift_L keyup 10 || e2e_fail "xdotool (shift, 1) failed"
  e2e_xdotool key Num_Lock || e2e_fail "xdotool key Num_Lock failed"
  e2e_xdotool key --delay 20 83 84 85 || e2e_fail "xdotool key (keypad digits) failed"
  e2e_xdotool key Num_Lock || e2e_fail "xdotool key Num_Lock failed"
  e2e_xdotool type 7 || e2e_fail "xdotool type failed"
  e2e_xdotool key Return || e2e_fail "xdotool key Return failed"

  # Enter writes the registry before the fade begins.
  got=""
  for _ in $(seq 1 100); do
    got="$(bl_profile 2>/dev/null | grep '^registry' || true)"
    [ -n "$got" ] && break
    sleep 0.05
  done
  bl_quit
  got="$(bl_profile | grep '^registry' || true)"
  [ "$got" = "$want" ] || e2e_fail "$layout: the registry holds '$got', not '$want'"
done
echo "entry keys: keypad cursor keys, keypad digits and the release's text on us and de"
