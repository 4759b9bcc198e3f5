#!/usr/bin/env bash
# Where Present cannot serve the window (a 30-bit screen: the presenter
# writes 8 bits a channel; Xvfb cannot be started without the extension) the
# frames go to the window as before, at no particular phase of the refresh:
# the record says `unsynced` for each trial with an onset, and
# ampelwache-check says the machine is not fit because the onset is not tied
# to the display.
#
# usage: test_onset_unsynced.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
checker="$(dirname "$1")/ampelwache-check"
[ -x "$checker" ] || e2e_fail "no ampelwache-check beside the program"
record="$E2E_TMP/record.csv"

e2e_start_xvfb 1024x768x30
BL_SHOT_DEPTH=16

rc=0
timeout 60 "$checker" --trials 5 >"$E2E_TMP/check.out" 2>"$E2E_TMP/check.err" || rc=$?
cat "$E2E_TMP/check.out"
[ "$rc" = 1 ] || e2e_fail "the check without Present: exit code $rc, not 1: $(cat "$E2E_TMP/check.err")"
grep -Eq "^Bildschirm .*Darstellung X (shared )?image" "$E2E_TMP/check.out" || e2e_fail "not the X image path"
grep -q "^Bildwechsel .*gebunden: nein, kein X Present: das Fenster hat Farbtiefe 30" \
  "$E2E_TMP/check.out" || e2e_fail "the display row does not say that Present is missing"
grep -Eq "^Ergebnis: (vorläufig )?nicht geeignet \(.*Lampenbeginn nicht an den Bildwechsel gebunden: kein X Present" \
  "$E2E_TMP/check.out" || e2e_fail "the verdict does not give the missing Present as its reason"
# Its closing line names the display as what to change.
grep -q "^Zu ändern: .*die Anzeige" "$E2E_TMP/check.out" || e2e_fail "the closing line does not name the display"

e2e_launch --record "$record"
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter OHNEP 12345
bl_wait_ready
bl_play_measured 2
bl_quit
python3 - "$record" <<'PY' || e2e_fail "the record does not say unsynced"
import csv, io, sys
rows = list(csv.DictReader(io.StringIO(open(sys.argv[1], "rb").read().decode("utf-8"), newline="")))
assert rows, "no trial recorded"
for r in rows:
    want = "" if r["outcome"] == "early" else "unsynced"
    assert r["onset"] == want, f"trial {r['trial']} ({r['outcome']}): onset {r['onset']!r}, expected {want!r}"
print("record:", [(r["outcome"], r["onset"]) for r in rows])
PY
echo "PASS: without Present the onsets are unsynced and the check says why it is not fit"
