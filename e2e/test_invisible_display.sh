#!/usr/bin/env bash
# Where SDL could only run invisibly (no X server, or its dummy driver asked
# for), could not open the display DISPLAY names, or could not start at all,
# the program refuses with a message on standard error and exit code 1 instead
# of running a test nobody can see.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x24  # present, so only the missing or dummy choice decides

# check WHAT MESSAGE-REGEX ENV..: exit code 1 and the message on standard error.
check() {
  local what="$1" message="$2"
  shift 2
  : >"$E2E_TMP/program.err"
  env "$@" "$E2E_PROGRAM" 2>"$E2E_TMP/program.err" >/dev/null &
  local pid="$!"
  E2E_PIDS+=("$pid")
  e2e_wait_exit "$pid" 10 || e2e_fail "$what: the program did not end"
  [ "$E2E_RC" = 1 ] || e2e_fail "$what: exit code $E2E_RC, not 1"
  grep -q "^Ampelwache: .*$message" "$E2E_TMP/program.err" ||
    e2e_fail "$what: no clear message on standard error: $(cat "$E2E_TMP/program.err")"
}

check "no X server" 'kein sichtbarer Bildschirm.*"offscreen"' -u DISPLAY
check "dummy driver" 'kein sichtbarer Bildschirm.*"dummy"' SDL_VIDEODRIVER=dummy

# DISPLAY names a display that does not exist: the message names that display
# as the one that could not be opened (not "set DISPLAY", which is set), both
# where SDL falls back by itself and where X is asked for.
absent=999
while [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done
check "no such display" "der X-Bildschirm \":$absent\" aus DISPLAY lässt sich nicht öffnen" DISPLAY=":$absent"
check "no such display for x11" "der X-Bildschirm \":$absent\" aus DISPLAY lässt sich nicht öffnen" \
  DISPLAY=":$absent" SDL_VIDEODRIVER=x11

# Where SDL cannot start at all, the same: not a machine check's message.
: >"$E2E_TMP/program.err"
env SDL_VIDEODRIVER=no-such-driver "$E2E_PROGRAM" 2>"$E2E_TMP/program.err" >/dev/null &
pid="$!"
E2E_PIDS+=("$pid")
e2e_wait_exit "$pid" 10 || e2e_fail "no SDL: the program did not end"
[ "$E2E_RC" = 1 ] || e2e_fail "no SDL: exit code $E2E_RC, not 1"
grep -q "^Ampelwache: kein Bildschirm lässt sich öffnen (SDL: " "$E2E_TMP/program.err" ||
  e2e_fail "no SDL: no clear message on standard error: $(cat "$E2E_TMP/program.err")"
# The refusal gave the single-instance claim back: a copy on the display runs.
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no copy runs after the refusals"
echo "PASS invisible display refused"
