#!/usr/bin/env bash
# Under a compositing manager (xcompmgr, which redirects every window and
# does not honour _NET_WM_BYPASS_COMPOSITOR) the program's frames are copies
# into a window the compositor shows later: the record says `copy` for each
# trial with an onset, and ampelwache-check says the machine is not fit
# because of the compositor.
#
# usage: test_onset_composited.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"
. "$(dirname "$0")/check_lib.sh"

bl_setup "$1"
command -v xcompmgr >/dev/null || e2e_fail "xcompmgr is not installed"
ck_beside "$1"
record="$E2E_TMP/record.csv"

e2e_start_xvfb 1024x768x24
xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
E2E_PIDS+=("$!")
# The compositor owns the screen's _NET_WM_CM_S0 selection once it runs.
cm_owned() {
  python3 - <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_WM_CM_S0", 0)) else 1)
PY
}
ok=""
for _ in $(seq 1 100); do
  if cm_owned; then
    ok=1
    break
  fi
  sleep 0.05
done
[ -n "$ok" ] || e2e_fail "xcompmgr did not take _NET_WM_CM_S0: $(cat "$E2E_TMP/xcompmgr.log")"

# The check: not fit, and it says why.
ck_unfit "ein Compositor besitzt _NET_WM_CM_S0" "ein Compositor"

# The program: every onset recorded as a copy.
bl_record_played KOPIE "$record"
bl_onsets "$record" copy
echo "PASS: under a compositor the onsets are copies and the check says why it is not fit"
