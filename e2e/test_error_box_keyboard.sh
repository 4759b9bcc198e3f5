#!/usr/bin/env bash
# On an X server with no window manager (a kiosk started with xinit), and
# then with one, the board takes keys again once a box it opened is closed: a profile folder the
# program cannot write, a nickname registered, the box "... kann nicht
# geschrieben werden" dismissed with Enter; then Escape ends the program with
# exit code 0 (once the box of the final save, which fails as well, is
# dismissed too).
#
# usage: test_error_box_keyboard.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"
bl_setup "$1"
e2e_start_xvfb 1024x768x24

# A folder the program cannot write: root writes anywhere, so as root the
# program runs as a user made for the test, in root's folder.
as_user=()
if [ "$(id -u)" = 0 ]; then
  user=ampelwache-e2e
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
    e2e_fail "cannot create the test user $user"
  chmod 755 "$E2E_TMP" "$E2E_TMP/app"
  chown "$user" "$E2E_TMP/run"
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --)
else
  chmod 555 "$E2E_TMP/app"
fi
# find_box SECS: the id of the program's box, the window named after the
# program file (the board's class carries that name too, so the name itself
# is matched).
find_box() {
  local id=""
  for _ in $(seq 1 $(($1 * 20))); do
    id="$(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"ampelwache\":" { print $1; exit }')"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# once LABEL: one run of the program through the box and the final Escape.
once() {
  local label="$1" box last
  : >"$E2E_TMP/program.err"
  "${as_user[@]}" "$E2E_PROGRAM" >>"$E2E_TMP/program.out" 2>>"$E2E_TMP/program.err" &
  E2E_PID="$!"
  E2E_PIDS+=("$E2E_PID")
  e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "$label: no window (stderr: $(cat "$E2E_TMP/program.err"))"
  bl_enter ABCDE 12345
  box="$(find_box 10)" || e2e_fail "$label: no box after the entry"
  # The box is up when it shows its text.
  e2e_wait_painted "$box" || e2e_fail "$label: the box shows nothing"
  e2e_xdotool key Return || e2e_fail "xdotool key Return failed"
  e2e_wait_for sh -c "! xwininfo -id $box >/dev/null 2>&1" || e2e_fail "$label: Enter did not close the box"
  e2e_running "$E2E_PID" || e2e_fail "$label: the program ended with the box"
  [ -e "$BL_PROFILE" ] && e2e_fail "$label: the profile file was written after all"
  # Escape ends the run; the best list's save at the end fails the same way
  # and says so in a box of its own, which Enter dismisses.
  e2e_xdotool key Escape || e2e_fail "xdotool key Escape failed"
  last="$(find_box 5)" || e2e_fail "$label: Escape was not taken: no box of the final save"
  [ "$last" != "$box" ] || e2e_fail "$label: the first box is still there"
  e2e_wait_painted "$last" || e2e_fail "$label: the final box shows nothing"
  e2e_xdotool key Return || e2e_fail "xdotool key Return failed"
  e2e_wait_exit "$E2E_PID" 10 || e2e_fail "$label: the program did not end after Escape and its box"
  [ "$E2E_RC" = 0 ] || e2e_fail "$label: exit code $E2E_RC after Escape (stderr: $(cat "$E2E_TMP/program.err"))"
}

xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && e2e_fail "a window manager runs"
once "no window manager"
# The same with a window manager, which gives the focus back by itself.
e2e_start_icewm
once "icewm"
echo "PASS with and without a window manager, the board takes Escape again once the error box is closed"
