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
EXPECTED="usage: ampelwache \[--record FILE\]" refused --fast
EXPECTED="usage: ampelwache" refused --record
EXPECTED="$E2E_TMP/missing/r.csv" refused --record "$E2E_TMP/missing/r.csv"
printf 'not a record\r\n' >"$E2E_TMP/foreign.csv"
EXPECTED="$E2E_TMP/foreign.csv" refused --record "$E2E_TMP/foreign.csv"
[ "$(cat "$E2E_TMP/foreign.csv")" = "$(printf 'not a record\r')" ] || e2e_fail "the foreign file was changed"
xwininfo -root -tree | grep -q Ampelwache && e2e_fail "a refused start opened a window"
[ "$("$E2E_PROGRAM" --help)" = "usage: ampelwache [--record FILE]" ] || e2e_fail "--help does not print the usage"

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
python3 - "$record" "${shown[@]}" "${averages[@]}" <<'PY' || e2e_fail "the record does not match the screen"
import csv, io, sys
path, rest = sys.argv[1], sys.argv[2:]
shown, averages = rest[:3], rest[3:]
raw = open(path, "rb").read()
assert raw.endswith(b"\r\n"), "the record ends inside a line"
assert raw.count(b"\n") == raw.count(b"\r\n"), "a line end is not CR LF"
rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
header = "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average,onset".split(",")
assert rows[0] == header, rows[0]
rows = rows[1:]
assert len(rows) == 3, f"{len(rows)} trials recorded, 3 decided: {rows}"
runs = {r[2] for r in rows}
assert len(runs) == 1, runs
for i, r in enumerate(rows):
    time, nickname, run, trial, pattern, wait_ms, outcome, reaction_us, text, average, onset = r[:11]
    # Plain Xvfb has Present and no compositor: the onset is the flip.
    assert onset == ("" if outcome == "early" else "flip"), r
    assert nickname == "KL,UE", nickname
    assert trial == str(i + 1), trial
    assert 1 <= int(pattern) <= 7 and 100 <= int(wait_ms) <= 3500, r
    assert text == shown[i], f"trial {i + 1}: recorded {text!r}, the screen showed {shown[i]!r}"
    assert average == averages[i], f"trial {i + 1}: recorded average {average}, the screen showed {averages[i]}"
    assert time >= run, (time, run)
    if text.isdigit():
        assert outcome == "hit" and int(pattern) in (1, 2), r
        assert abs(int(reaction_us) / 1000 - int(text)) <= 0.5, r
    else:
        assert reaction_us == "", r
        if text == "- - -":
            assert outcome == "hold_passed" and int(pattern) >= 3, r
        else:
            assert text == "Fehler" and outcome in ("early", "wrong_pedal", "miss", "hold_broken"), r
print("record:", rows)
PY
echo "PASS: record of ${shown[*]} matches the screen"
