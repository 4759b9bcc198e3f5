#!/usr/bin/env bash
# Two runs of the real program in one fresh directory, and the profile file
# they leave.
#  1. Register ZORRO with the code 12345, play trials as the lamps ask, with
#     real Ctrl key events, until at least three are done and one was measured, open the best list
#     with b (the average stands in row 0, yellow), close it with another key,
#     quit with Escape.
#  2. Start again: the code 54321 is refused (the exists message at screen
#     y 100, gone at the next key release), 12345 is accepted; quit.
#     The file then holds the registration and the best list with the first
#     run's final average in row 0, under today's date and the nickname.
#  3. Start again, open the list and delete the player's row with Space: the
#     program ends by itself, and the file holds ten default rows.
#
# usage: test_whole_run.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
profile="$BL_PROFILE"

e2e_start_xvfb 1024x768x24
list_left=$(((1024 - 305) / 2))
list_top=$(((768 - 422) / 2))

# --- first run ---
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter ZORRO 12345
bl_wait_ready
[ -f "$profile" ] || e2e_fail "no profile file after the registration"

# Played as asked: release the pedal of a single lamp, hold through the rest.
bl_play_measured 3
outcomes=("${BL_OUTCOMES[@]}")
average="$BL_AVERAGE"
[ "$average" -lt 999 ] || e2e_fail "a measured trial left the average at $average"

# The best list: the average ranks first in a fresh list, so row 0 shows it
# in yellow and every other row in the list's green.
e2e_xdotool key b || e2e_fail "xdotool key b failed"
row_x=$((list_left + 38))
row_w=$((305 - 38 - 4))
yellow_in_row() { "${BL_SHOTS[@]}" count "$1" "$row_x" $((list_top + 64 + 27 * $2)) "$row_w" 22 ffff00; }
green_in_row() { "${BL_SHOTS[@]}" count "$1" "$row_x" $((list_top + 64 + 27 * $2)) "$row_w" 22 44ff44; }
list_open=""
for _ in $(seq 1 50); do
  shot="$(bl_shot list)"
  if [ "$(yellow_in_row "$shot" 0)" -gt 0 ]; then
    list_open=1
    break
  fi
  sleep 0.1
done
[ -n "$list_open" ] || e2e_fail "b showed no best list with a yellow row 0"
for row in 1 9; do
  [ "$(yellow_in_row "$shot" "$row")" -eq 0 ] && [ "$(green_in_row "$shot" "$row")" -gt 0 ] ||
    e2e_fail "best list row $row is not green only"
done
[ "$(green_in_row "$shot" 0)" -eq 0 ] || e2e_fail "best list row 0 is not yellow only"
px() { local v; v="$(e2e_pixel "$@")"; echo "${v,,}"; }
# Its raised frame: light top and left edges, dark right and bottom edges
# (the bottom-left corner light). It is 422 high with the delete button, which
# shows since row 0 is the player's.
[ "$(px "$shot" "$((list_left + 1))" "$list_top")" = ffdede ] &&
  [ "$(px "$shot" "$((list_left + 304))" "$((list_top + 1))")" = 705050 ] &&
  [ "$(px "$shot" "$list_left" "$((list_top + 421))")" = ffdede ] &&
  [ "$(px "$shot" "$((list_left + 1))" "$((list_top + 421))")" = 705050 ] ||
  e2e_fail "the best list's frame is not at ($list_left, $list_top) 305 x 422"

# Any key but Space closes it; the board is whole again.
e2e_xdotool key x || e2e_fail "xdotool key x failed"
bl_wait_check 5 board "$BL_ASSETS" --rotd --labels-out || e2e_fail "the board did not come back after the list"
bl_display "$BL_SHOT"
[ "$BL_LABEL2" = "$average" ] || e2e_fail "after the list the average shows '$BL_LABEL2', expected $average"
bl_quit

today="$(date +%d.%m.%Y)"
# check_profile WHEN [AVERAGE]: the registration, and the best list with the
# player's row 0 (none without AVERAGE) and default rows below.
check_profile() {
  local when="$1" mine="${2:-}" listing expected row first=0
  listing="$(bl_profile)" || e2e_fail "$when: the profile file is not INI text"
  grep -q '[^][0-9=]' <(tr -d '\r\n' <"$profile") && e2e_fail "$when: the profile holds more than digits, brackets and ="
  [ -n "$mine" ] && first=1
  expected="$(printf 'registry\tZORRO\t12345\n'
    if [ -n "$mine" ]; then
      printf 'time\t0\t%03d\n' "$mine"
      printf 'name\t0\t%s  ZORRO\n' "$today"
    fi
    for row in $(seq "$first" 9); do
      printf 'time\t%d\t\n' "$row"
      printf 'name\t%d\t01.01.2005  ZEM\\xa0\\xa0\n' "$row"
    done)"
  [ "$(sort <<<"$listing")" = "$(sort <<<"$expected")" ] ||
    e2e_fail "$when: the profile decodes to
$listing
expected
$expected"
}
check_profile "after the first run" "$average"

# --- second run: a wrong code is refused, the right one accepted ---
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window in the second run"
exis_x=$(((1024 - 516) / 2))
bl_enter ZORRO 54321
bl_wait_check 5 picture "$BL_ASSETS" exis.bmp "$exis_x" 100 || e2e_fail "the wrong code was not refused"
[ "$("${BL_SHOTS[@]}" differs "$BL_SHOT" "$exis_x" 100 516 25)" -gt 0 ] || e2e_fail "the exists message left the backdrop unchanged"
"${BL_SHOTS[@]}" title "$BL_SHOT" "$BL_ASSETS" >/dev/null || e2e_fail "the title changed with the refusal"
lamps="$(bl_lamps "$BL_SHOT")"
[[ "$lamps" =~ red=\? ]] || e2e_fail "the refused entry went on to the board: $lamps"
bl_enter ZORRO 12345
bl_wait_ready
[ "$("${BL_SHOTS[@]}" differs "$BL_SHOT" "$exis_x" 100 516 25)" -eq 0 ] || e2e_fail "the exists message stayed on the board"
bl_quit

# The second run's average (999, no trial) does not rank: the list is as before.
check_profile "after the second run" "$average"

# --- third run: Space in the list deletes the player's rows and ends the program ---
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window in the third run"
bl_enter ZORRO 12345
bl_wait_ready
e2e_xdotool key b || e2e_fail "xdotool key b failed"
# Row 0 is the player's from the file (the average 999 of this run does not
# rank, so nothing is yellow), and the frame is the full height: the delete
# button is offered.
list_open=""
for _ in $(seq 1 50); do
  shot="$(bl_shot list)"
  if [ "$(green_in_row "$shot" 0)" -gt 0 ] && [ "$(px "$shot" "$list_left" "$((list_top + 421))")" = ffdede ]; then
    list_open=1
    break
  fi
  sleep 0.1
done
[ -n "$list_open" ] || e2e_fail "b showed no best list with the delete button in the third run"
[ "$(yellow_in_row "$shot" 0)" -eq 0 ] || e2e_fail "an average of 999 was inserted as a ranking row"
e2e_xdotool key space || e2e_fail "xdotool key space failed"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "the program did not end after the deletion"
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC after the deletion"
check_profile "after the deletion"
echo "PASS: trials ${outcomes[*]}, average $average"
