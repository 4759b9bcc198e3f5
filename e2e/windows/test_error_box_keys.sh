#!/usr/bin/env bash
# The Windows program with a profile it cannot write (a read-only file): the
# entry's Enter brings up the box "... kann nicht geschrieben werden". A box
# closes on the press of Return, and the release then goes to the board,
# which never saw that key go down: it must not act on it. So three Returns
# close the box, try the entry once more (a new box, the file is still
# read-only) and close that one: no box is left, and the entry is as it was.
# Escape then ends the program (after the box of its final save, which fails
# the same way) with exit code 0.
#
# usage: test_error_box_keys.sh Ampelwache.exe
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../board_lib.sh"

bl_setup "$1"
e2e_start_xvfb 1024x768x24
# Wine shows a file without write permission as read-only, also to root.
: >"$BL_PROFILE"
chmod 444 "$BL_PROFILE"

# The program's boxes: its windows (all titled Ampelwache) smaller than the
# screen and shown.
boxes() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Ampelwache"/ { print $1 }'); do
    info="$(xwininfo -id "$id" 2>/dev/null)" || continue
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q "Width: 1024" <<<"$info" && continue
    echo "$id"
  done
}
# wait_box SECS: until a box shows (prints its id).
wait_box() {
  local b
  for _ in $(seq 1 $(($1 * 10))); do
    b="$(boxes | head -n 1)"
    [ -n "$b" ] && { echo "$b"; return 0; }
    sleep 0.1
  done
  return 1
}
# no_box_for SECS: no box shows at any look during that time.
no_box_for() {
  for _ in $(seq 1 $(($1 * 10))); do
    [ -z "$(boxes)" ] || return 1
    sleep 0.1
  done
}
return_key() { e2e_xdotool key Return || e2e_fail "xdotool key Return failed"; }

e2e_launch
e2e_find_window Ampelwache 20 >/dev/null || e2e_fail "no window named Ampelwache"
bl_wait_check 10 title "$BL_ASSETS" || e2e_fail "the title did not appear"
e2e_xdotool type --delay 20 "ABCDE12345" || e2e_fail "xdotool type failed"
sleep 0.5
typed="$(bl_shot typed)" || e2e_fail "no screenshot of the entry"
return_key
box="$(wait_box 10)" || e2e_fail "no box after the entry's Enter"
e2e_wait_painted "$box" || true

return_key  # 1: closes the box; its release is no Enter on the board
no_box_for 2 || e2e_fail "the first Return brought the box back (the board took its release)"
return_key  # 2: the board's own Enter: the entry is tried again and fails again
second="$(wait_box 10)" || e2e_fail "the second Return did not try the entry again"
e2e_wait_painted "$second" || true
return_key  # 3: closes that box
no_box_for 2 || e2e_fail "the third Return left a box (the board took the release)"
e2e_running "$E2E_PID" || e2e_fail "the program ended"
after="$(bl_shot after)" || e2e_fail "no screenshot after the Returns"
diff="$(compare -metric AE "$typed" "$after" null: 2>&1)"
[ "$diff" = 0 ] || e2e_fail "the screen is not as it was after typing the entry ($diff pixels differ)"
[ -s "$BL_PROFILE" ] && e2e_fail "the read-only profile was written"

e2e_xdotool key Escape || e2e_fail "xdotool key Escape failed"
if last="$(wait_box 10)"; then
  e2e_wait_painted "$last" || true
  return_key
fi
e2e_wait_exit "$E2E_PID" 15 || e2e_fail "the program did not end after Escape"
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC after Escape (stderr: $(cat "$E2E_TMP/program.err"))"
echo "PASS three Returns on the error box: closed, tried once more, closed; the entry as it was"
