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

bl_record_killed "$record" "$record"
# Plain Xvfb has Present and no compositor: every onset is the flip.
bl_onsets "$record" flip
echo "PASS: record of ${BL_SHOWN[*]} matches the screen"
