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

bl_setup "$1"
command -v xcompmgr >/dev/null || e2e_fail "xcompmgr is not installed"
checker="$(dirname "$1")/ampelwache-check"
[ -x "$checker" ] || e2e_fail "no ampelwache-check beside the program"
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
rc=0
timeout 60 "$checker" --trials 5 >"$E2E_TMP/check.out" 2>"$E2E_TMP/check.err" || rc=$?
cat "$E2E_TMP/check.out"
[ "$rc" = 1 ] || e2e_fail "the check under a compositor: exit code $rc, not 1: $(cat "$E2E_TMP/check.err")"
grep -q "^Bildwechsel .*gebunden: nein, ein Compositor besitzt _NET_WM_CM_S0" "$E2E_TMP/check.out" ||
  e2e_fail "the display row does not name the compositor"
grep -Eq "^Ergebnis: (vorläufig )?nicht geeignet \(.*Lampenbeginn nicht an den Bildwechsel gebunden: ein Compositor" \
  "$E2E_TMP/check.out" || e2e_fail "the verdict does not give the compositor as its reason"
# Its closing line names the display as what to change.
grep -q "^Zu ändern: .*die Anzeige" "$E2E_TMP/check.out" || e2e_fail "the closing line does not name the display"

# The program: every onset recorded as a copy.
e2e_launch --record "$record"
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter KOPIE 12345
bl_wait_ready
bl_play_measured 2
bl_quit
python3 - "$record" <<'PY' || e2e_fail "the record does not say copy"
import csv, io, sys
rows = list(csv.DictReader(io.StringIO(open(sys.argv[1], "rb").read().decode("utf-8"), newline="")))
assert rows, "no trial recorded"
for r in rows:
    want = "" if r["outcome"] == "early" else "copy"
    assert r["onset"] == want, f"trial {r['trial']} ({r['outcome']}): onset {r['onset']!r}, expected {want!r}"
print("record:", [(r["outcome"], r["onset"]) for r in rows])
PY
echo "PASS: under a compositor the onsets are copies and the check says why it is not fit"
