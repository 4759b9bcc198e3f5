#!/usr/bin/env bash
# The executable's own path cannot be had: the program runs from a memory
# file, so the kernel's link to it reads "/memfd:ampelwache (deleted)" and
# names no file. The program must refuse at start, as the other start-up
# errors are refused: one line on standard error saying so, a non-zero exit
# code, and no window (it must not put its profile beside a file that is not
# there, in "/").
#
# usage: test_own_path_unreadable.sh PROGRAM
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
command -v python3 >/dev/null || e2e_fail "python3 is not installed"
e2e_start_xvfb 1024x768x24

python3 - "$E2E_PROGRAM" >>"$E2E_TMP/program.out" 2>>"$E2E_TMP/program.err" <<'PY' &
import os, sys
fd = os.memfd_create("ampelwache", 0)  # kept open across exec
with open(sys.argv[1], "rb") as f:
    data = f.read()
view = memoryview(data)
while view:
    view = view[os.write(fd, view):]
os.execv(f"/proc/self/fd/{fd}", ["ampelwache"])
PY
E2E_PID="$!"
E2E_PIDS+=("$E2E_PID")

e2e_wait_exit "$E2E_PID" 5 || e2e_fail "the program runs without its own path"
err="$(cat "$E2E_TMP/program.err")"
[ "$E2E_RC" != 0 ] || e2e_fail "exit code 0 without the program's own path (stderr: $err)"
[ "$(wc -l <<<"$err")" = 1 ] && grep -q "^Ampelwache: der eigene Pfad des Programms ist nicht lesbar" <<<"$err" && grep -q "deleted" <<<"$err" ||
  e2e_fail "standard error is not one line saying the path cannot be read:
$err"
xwininfo -root -tree | grep -q '"Ampelwache"' && e2e_fail "a window was opened"
echo "PASS: exit code $E2E_RC, $err"
