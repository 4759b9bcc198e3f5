#!/usr/bin/env bash
# The lamps' onset on the X server's Present clock, seen from outside: real
# Ctrl key events, the yellow lamps' pixels read back about every 0.3 ms
# (tools/onset_watch.cpp), over 32 onsets. Plain Xvfb runs Present on a 60 Hz
# clock of its own: each onset must appear at a tick of it (at least 90 % of
# them within 1.5 ms of one), and the record must say each was stamped at the
# flip. The displayed reaction times against the ones measured outside are
# printed, not judged (they are timings: bench/ has them).
#
# usage: test_onset_clock.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
watch="${E2E_ONSET_WATCH:-$(dirname "$1")/e2e/tools/e2e_onset_watch}"
[ -x "$watch" ] || e2e_fail "no onset watcher at $watch (build the target e2e_onset_watch)"
record="$E2E_TMP/record.csv"
onsets=32

e2e_start_xvfb 1024x768x24
e2e_launch --record "$record"
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter ONSET 12345
bl_wait_ready

# A screen row through the three yellow lamps, and a column in each where the
# lit lamp's picture differs from the dark board.
points="$(python3 - "$BL_HERE/tools" "$BL_ASSETS" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[1])
import shots
assets = sys.argv[2]
board = shots.read_bmp(os.path.join(assets, "board.bmp"))
left, top = (1024 - shots.BOARD_W) // 2, (768 - shots.BOARD_H) // 2
lamps = [shots.LAMPS[n] for n in ("gelb1", "gelb2", "gelb3")]
pics = [(shots.read_bmp(os.path.join(assets, f)), x, y) for f, x, y in lamps]
first = max(y for _, _, y in pics)
last = min(y + p.height for p, _, y in pics)
for row in range((first + last) // 2, last):
    xs = []
    for p, x, y in pics:
        cols = [c for c in range(p.width) if p.pixel(c, row - y) != board.pixel(x + c, row)]
        if not cols:
            break
        xs.append(left + x + cols[len(cols) // 2])
    if len(xs) == 3:
        print(top + row, *xs)
        break
PY
)" || e2e_fail "no lamp pixels: $points"
[ -n "$points" ] || e2e_fail "no row through the three lamps"
read -r row x1 x2 x3 <<<"$points"

samples="$E2E_TMP/onsets.txt"
timeout $((onsets * 6 + 30)) "$watch" "$onsets" "$row" "$x1" "$x2" "$x3" "$samples" ||
  e2e_fail "the watcher failed (program stderr: $(cat "$E2E_TMP/program.err"))"
bl_quit

python3 - "$samples" "$record" "$onsets" <<'PY' || e2e_fail "the onsets are not on the Present clock"
import csv, io, statistics, sys
samples, record, onsets = sys.argv[1], sys.argv[2], int(sys.argv[3])
seen = []
for line in open(samples):
    w = line.split()
    if w[0] == "trial":
        seen.append({"pattern": int(w[3]), "appear": int(w[5]), "tick": int(w[7]), "released": int(w[9])})
    else:
        period = float(w[2])
rows = list(csv.DictReader(io.StringIO(open(record, "rb").read().decode("utf-8"), newline="")))
assert len(seen) == onsets and len(rows) == onsets, f"{len(seen)} onsets seen, {len(rows)} trials recorded"
print(f"the server's Present clock ticks every {period / 1000:.4f} ms")
off = [s["appear"] - s["tick"] for s in seen]
near = sum(abs(d) <= 1500 for d in off)
print(f"onsets: {near} of {len(off)} within 1.5 ms of a Present tick; appearance after the tick: "
      f"median {statistics.median(off) / 1000:.3f} ms, min {min(off) / 1000:.3f}, max {max(off) / 1000:.3f}")
for s, r in zip(seen, rows):
    assert r["onset"] == "flip", f"trial {r['trial']}: onset recorded as {r['onset']!r}"
diffs = []
for s, r in zip(seen, rows):
    if s["pattern"] <= 2:
        assert r["outcome"] == "hit", f"trial {r['trial']}: a release as the lamps asked was {r['outcome']}"
        diffs.append(int(r["reaction_us"]) - (s["released"] - s["appear"]))
if diffs:
    diffs.sort()
    p90 = diffs[min(len(diffs) - 1, int(0.9 * len(diffs)))]
    print(f"displayed minus outside-measured reaction over {len(diffs)} hits: median "
          f"{statistics.median(diffs) / 1000:.3f} ms, p90 {p90 / 1000:.3f} ms, "
          f"min {diffs[0] / 1000:.3f}, max {diffs[-1] / 1000:.3f}")
assert near >= 0.9 * len(off), f"only {near} of {len(off)} onsets appeared within 1.5 ms of a Present tick"
PY
echo "PASS: $onsets onsets on the Present clock"
