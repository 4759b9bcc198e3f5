#!/usr/bin/env bash
# Where SDL could only run invisibly (no X server, or its dummy driver asked
# for) or could not start at all, the program refuses with a message on
# standard error and exit code 1 instead of running a test nobody can see.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x24  # present, so only the missing or dummy choice decides

check() {
  local what="$1" driver="$2"
  shift 2
  : >"$E2E_TMP/program.err"
  env "$@" "$E2E_PROGRAM" 2>"$E2E_TMP/program.err" >/dev/null &
  local pid="$!"
  E2E_PIDS+=("$pid")
  e2e_wait_exit "$pid" 10 || e2e_fail "$what: the program did not end"
  [ "$E2E_RC" = 1 ] || e2e_fail "$what: exit code $E2E_RC, not 1"
  grep -q "no visible display.*\"$driver\"" "$E2E_TMP/program.err" ||
    e2e_fail "$what: no clear message on standard error: $(cat "$E2E_TMP/program.err")"
}

check "no X server" offscreen -u DISPLAY
check "dummy driver" dummy SDL_VIDEODRIVER=dummy

# Where SDL cannot start at all, the same: not a machine check's message.
: >"$E2E_TMP/program.err"
env SDL_VIDEODRIVER=no-such-driver "$E2E_PROGRAM" 2>"$E2E_TMP/program.err" >/dev/null &
pid="$!"
E2E_PIDS+=("$pid")
e2e_wait_exit "$pid" 10 || e2e_fail "no SDL: the program did not end"
[ "$E2E_RC" = 1 ] || e2e_fail "no SDL: exit code $E2E_RC, not 1"
grep -q "no display could be opened (SDL: " "$E2E_TMP/program.err" ||
  e2e_fail "no SDL: no clear message on standard error: $(cat "$E2E_TMP/program.err")"
# The refusal gave the single-instance claim back: a copy on the display runs.
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no copy runs after the refusals"
echo "PASS invisible display refused"
