#!/usr/bin/env bash
# A 30-bit screen (10 bits a channel) goes through X Present like a 24-bit
# one: ampelwache-check presents through it, its display row says the onset is
# tied to the display's flip, and the record says `flip` for each trial with
# an onset.
#
# usage: test_onset_deep_colour.sh PROGRAM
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
# The other paths' figures are the machine's, not this test's: only the
# display's own lines are judged.
[ "$rc" = 0 ] || [ "$rc" = 1 ] || e2e_fail "the check at 30 bits: exit code $rc: $(cat "$E2E_TMP/check.err")"
grep -q "^Bildschirm 1024 x 768 x 30, Darstellung X Present," "$E2E_TMP/check.out" ||
  e2e_fail "the 30-bit screen is not presented through X Present"
grep -q "^Bildwechsel .*an den Bildwechsel gebunden: ja$" "$E2E_TMP/check.out" ||
  e2e_fail "the display row does not say the onset is tied to the flip"
grep -q "nicht an den Bildwechsel gebunden\|kein X Present" "$E2E_TMP/check.out" &&
  e2e_fail "the check names the display as untied"

e2e_launch --record "$record"
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter OHNEP 12345
bl_wait_ready
bl_play_measured 2
bl_quit
python3 - "$record" <<'PY' || e2e_fail "the record does not say flip"
import csv, io, sys
rows = list(csv.DictReader(io.StringIO(open(sys.argv[1], "rb").read().decode("utf-8"), newline="")))
assert rows, "no trial recorded"
for r in rows:
    want = "" if r["outcome"] == "early" else "flip"
    assert r["onset"] == want, f"trial {r['trial']} ({r['outcome']}): onset {r['onset']!r}, expected {want!r}"
print("record:", [(r["outcome"], r["onset"]) for r in rows])
PY
echo "PASS: at 30 bits the onsets are stamped at the flip and the check says so"
