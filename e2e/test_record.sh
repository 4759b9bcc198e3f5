#!/usr/bin/env bash
# The per-trial record of a real run: three trials played with real Ctrl key
# events under --record, then the program is killed with SIGKILL in the wait
# of a fourth. The record must hold the header and exactly the three decided
# trials, each line whole, each showing what the screen showed.
#
# usage: test_record.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
record="$E2E_TMP/record.csv"

e2e_start_xvfb 1024x768x24

# Wrong options end the program before a window opens, with exit code 2.
refused() {
  local rc=0 out
  out="$("$E2E_PROGRAM" "$@" 2>&1)" || rc=$?
  [ "$rc" = 2 ] || e2e_fail "options '$*': exit code $rc, expected 2"
  grep -q "$EXPECTED" <<<"$out" || e2e_fail "options '$*' said: $out"
}
EXPECTED="Aufruf: ampelwache \[--record DATEI\]" refused --fast
EXPECTED="Aufruf: ampelwache" refused --record
EXPECTED="$E2E_TMP/missing/r.csv" refused --record "$E2E_TMP/missing/r.csv"
printf 'not a record\r\n' >"$E2E_TMP/foreign.csv"
EXPECTED="$E2E_TMP/foreign.csv" refused --record "$E2E_TMP/foreign.csv"
[ "$(cat "$E2E_TMP/foreign.csv")" = "$(printf 'not a record\r')" ] || e2e_fail "the foreign file was changed"
xwininfo -root -tree | grep -q Ampelwache && e2e_fail "a refused start opened a window"
[ "$("$E2E_PROGRAM" --help)" = "Aufruf: ampelwache [--record DATEI]" ] || e2e_fail "--help does not print the usage"

e2e_launch --record "$record"
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter KL,UE 12345
bl_wait_ready

shown=()
averages=()
for trial in 1 2 3; do
  bl_trial "$trial" play
  case "$BL_OUTCOME" in
    passed) shown+=("- - -") ;;
    *) shown+=("$BL_OUTCOME") ;;
  esac
  averages+=("$BL_LABEL2")
done

# A fourth trial is armed and waits for its lamps when the program dies.
bl_pedal down left
bl_pedal down right
sleep 0.05
kill -KILL "$E2E_PID"
e2e_wait_exit "$E2E_PID" 5

[ -f "$record" ] || e2e_fail "no record file"
python3 "$(dirname "$0")/tools/record_check.py" "$record" KL,UE "${shown[@]}" "${averages[@]}" ||
  e2e_fail "the record does not match the screen"
# Plain Xvfb has Present and no compositor: every onset is the flip, in the
# column after the average.
python3 - "$record" <<'PY' || e2e_fail "the record's onsets are not flips"
import csv, io, sys
rows = list(csv.reader(io.StringIO(open(sys.argv[1], "rb").read().decode("utf-8"), newline="")))
header = rows[0]
assert header[header.index("average") + 1] == "onset", header
for r in (dict(zip(header, r)) for r in rows[1:]):
    assert r["onset"] == ("" if r["outcome"] == "early" else "flip"), r
PY
echo "PASS: record of ${shown[*]} matches the screen"
