#!/usr/bin/env bash
# The single-instance claim is the user's on a display, wherever
# XDG_RUNTIME_DIR points:
#  1. A runtime folder the user cannot write (root's, mode 0700, for a user
#     made for the test when run as root; else one of the user's own with mode
#     0500): the program runs.
#  2. Two copies of one user on one display with two different runtime
#     folders: the second ends at once, silently, exit code 0; a copy on
#     another display runs beside the first.
#  3. The first copy killed with SIGKILL: the next start runs.
#
# usage: test_single_instance_runtime_dir.sh PROGRAM
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x24
main_display="$DISPLAY"

# launch_with RUNDIR [CMD-PREFIX...]: the program with that runtime folder.
launch_with() {
  local rundir="$1"
  shift
  XDG_RUNTIME_DIR="$rundir" "$@" "$E2E_PROGRAM" >>"$E2E_TMP/program.out" 2>>"$E2E_TMP/program.err" &
  E2E_PID="$!"
  E2E_PIDS+=("$E2E_PID")
}

# quit PID: Escape on the current display, then exit code 0.
quit() {
  e2e_xdotool key Escape
  e2e_wait_exit "$1" 10 || e2e_fail "copy $1 did not end on Escape"
  [ "$E2E_RC" = 0 ] || e2e_fail "copy $1 ended with exit code $E2E_RC"
}

# --- 1. an unwritable runtime folder ---
locked="$E2E_TMP/locked-run"
mkdir "$locked"
as_user=()
if [ "$(id -u)" = 0 ]; then
  user=ampelwache-e2e
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
    e2e_fail "cannot create the test user $user"
  chmod 700 "$locked"  # root's own
  # The user reaches the program and may write its profile beside it.
  chmod 755 "$E2E_TMP"
  chown "$user" "$E2E_TMP/app"
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --)
  who="user $user with root's runtime folder (0700)"
else
  chmod 500 "$locked"
  who="$(id -un) with a runtime folder of mode 0500"
fi
launch_with "$locked" "${as_user[@]}"
pid="$E2E_PID"
id="$(e2e_find_window Ampelwache 10)" || e2e_fail "$who: no window (stderr: $(cat "$E2E_TMP/program.err"))"
e2e_wait_painted "$id" || e2e_fail "$who: the window shows nothing"
e2e_running "$pid" || e2e_fail "$who: the program ended by itself"
quit "$pid"
rm -f "$E2E_TMP/app/Ampelwache.ini"

# --- 2. two runtime folders, one display ---
mkdir -m 700 "$E2E_TMP/run-a" "$E2E_TMP/run-b"
launch_with "$E2E_TMP/run-a"
first="$E2E_PID"
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "the first copy shows no window"
launch_with "$E2E_TMP/run-b"
second="$E2E_PID"
e2e_wait_exit "$second" 5 || e2e_fail "a second copy with another runtime folder runs beside the first"
[ "$E2E_RC" = 0 ] || e2e_fail "the second copy's exit code is $E2E_RC"
e2e_running "$first" || e2e_fail "the first copy ended"

# Another display is another claim.
e2e_start_xvfb 800x600x24
other_display="$DISPLAY"
launch_with "$E2E_TMP/run-b"
beside="$E2E_PID"
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no copy runs on a second display"
e2e_running "$beside" || e2e_fail "the copy on the second display ended"
quit "$beside"
export DISPLAY="$main_display"

# --- 3. killed outright, then started again ---
kill -KILL "$first"
e2e_wait_exit "$first" 5 || e2e_fail "the first copy did not die"
launch_with "$E2E_TMP/run-b"
third="$E2E_PID"
id="$(e2e_find_window Ampelwache 10)" || e2e_fail "no copy starts after the first was killed"
e2e_wait_painted "$id" || e2e_fail "the new copy shows nothing"
e2e_running "$third" || e2e_fail "the new copy ended by itself"
quit "$third"
[ ! -s "$E2E_TMP/program.err" ] || e2e_fail "the copies wrote to standard error: $(cat "$E2E_TMP/program.err")"
echo "PASS: $who runs; a second copy under another runtime folder ends; one on $other_display runs;" \
  "a start after kill -9 runs"
