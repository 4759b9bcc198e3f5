#!/usr/bin/env bash
# The Windows build's figures under Wine, each on an Xvfb of its own: present
# time, timer lateness, key to stamp (XTest injection to the message hook's
# stamp) and start-up to the first whole frame (RUNS times, 1024 x 768 and
# 1920 x 1080). Builds build-windows first (scripts/build-windows.sh).
#   KEYS=300 ROUNDS=3 RUNS=5 bash bench/windows/run.sh
# PARTS="present timers keys startup" (the default) picks the parts to run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build-windows"
[ -x "$build/bench-windows/win32_bench.exe" ] || AMPELWACHE_JOBS="${AMPELWACHE_JOBS:-8}" bash "$repo/scripts/build-windows.sh" >/dev/null
bench="$build/bench-windows/win32_bench.exe"
run=(bash "$repo/cmake/wine-run.sh" "$build/wine-prefix")
keys="${KEYS:-300}"
runs="${RUNS:-5}"

set +u
source "$repo/e2e/lib.sh"
e2e_init
fresh_display() {
  WINEPREFIX="$build/wine-prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$build/wine-prefix" wineserver -w 2>/dev/null || true
  e2e_start_xvfb "$1"
}

parts=" ${PARTS:-present timers keys startup} "
# The present on a 30-bit screen beside the same on a 24-bit one (the floor),
# interleaved ROUNDS times, each on a display of its own.
if [[ $parts == *" present "* ]]; then
  for _ in $(seq 1 "${ROUNDS:-3}"); do
    for depth in 24 30; do
      fresh_display "1024x768x$depth"
      "${run[@]}" "$bench" present 500 | tr -d '\r' | sed "s/^/depth $depth: /" | tee -a "$E2E_TMP/present.txt"
      "${run[@]}" "$bench" present-dib 300 | tr -d '\r' | sed "s/^/depth $depth: /"
    done
  done
  python3 - "$E2E_TMP/present.txt" <<'PY'
import re, statistics, sys
medians = {}
for line in open(sys.argv[1]):
    m = re.match(r"depth (\d+): .*median ([0-9.]+)", line)
    if m:
        medians.setdefault(m.group(1), []).append(float(m.group(2)))
a, b = statistics.median(medians["30"]), statistics.median(medians["24"])
print(f"present 701x385 ms, median of the runs' medians: 30 bits {a:.2f}, 24 bits {b:.2f}; ratio 30/24: {a / b:.2f}")
PY
fi
fresh_display 1024x768x24
# Timer lateness: the program's ticks, then the parts a late tick can come from.
if [[ $parts == *" timers "* ]]; then
  for _ in $(seq 1 "${ROUNDS:-3}"); do
    "${run[@]}" "$bench" timers 200 | tr -d '\r'
    "${run[@]}" "$bench" timer-parts 200 | tr -d '\r'
  done
fi

# Key to stamp: the program waits in its loop; the injector's stamps and the
# hook's are on one clock (Wine's counter is CLOCK_MONOTONIC_RAW in 100 ns).
# Each figure runs interleaved with its floor, ROUNDS times, so a change in the
# machine's load falls on both: the idle loop beside the backend's blocking
# wait, the timed window (pedals held under the lamps) beside its polling.
key_run() {  # mode: appends the milliseconds of each key to $E2E_TMP/ms.<mode>
  local mode=$1 pid
  rm -f "$E2E_TMP/keys.err"
  "${run[@]}" "$bench" "$mode" "$keys" >"$E2E_TMP/hook.txt" 2>"$E2E_TMP/keys.err" &
  pid=$!
  E2E_PIDS+=("$pid")
  for _ in $(seq 1 200); do grep -q ready "$E2E_TMP/keys.err" 2>/dev/null && break; sleep 0.05; done
  sleep 0.5
  python3 "$here/inject_keys.py" "$keys" >"$E2E_TMP/injected.txt"
  wait "$pid"
  python3 - "$E2E_TMP/injected.txt" "$E2E_TMP/hook.txt" >>"$E2E_TMP/ms.$mode" <<'PY'
import sys
sent = [int(l) for l in open(sys.argv[1]) if l.strip()]
seen = [int(l) * 100 for l in open(sys.argv[2]) if l.strip()]
if len(sent) != len(seen):
    sys.exit(f"{len(sent)} keys sent, {len(seen)} seen")
for a, b in zip(sent, seen):
    print((b - a) / 1e6)
PY
}
key_modes=(${KEY_MODES:-keys keys-block keys-timed keys-poll})
rm -f "$E2E_TMP"/ms.*
[[ $parts == *" keys "* ]] || key_modes=()
for _ in $(seq 1 "${ROUNDS:-3}"); do
  for mode in "${key_modes[@]}"; do key_run "$mode"; done
done
[ ${#key_modes[@]} -eq 0 ] || python3 - "$E2E_TMP" "${key_modes[@]}" <<'PY'
import os, sys
tmp, modes = sys.argv[1], sys.argv[2:]
names = {"keys": "key to stamp, idle loop", "keys-timed": "key to stamp, timed window",
         "keys-block": "floor: blocking wait", "keys-poll": "floor: polling"}
def pct(ms, p):
    k = (len(ms) - 1) * p / 100
    f = int(k)
    return ms[f] + (ms[min(f + 1, len(ms) - 1)] - ms[f]) * (k - f)
median = {}
for m in modes:
    ms = sorted(float(l) for l in open(os.path.join(tmp, "ms." + m)))
    median[m] = pct(ms, 50)
    print(f"{names.get(m, m)} ms: median {pct(ms, 50):.3f} p99 {pct(ms, 99):.3f} max {ms[-1]:.3f} ({len(ms)})")
for figure, floor in (("keys", "keys-block"), ("keys-timed", "keys-poll"), ("keys", "keys-poll")):
    if figure in median and floor in median:
        print(f"ratio {figure}/{floor}: {median[figure] / median[floor]:.2f}")
PY

geometries=(1024x768x24 1920x1080x24)
[[ $parts == *" startup "* ]] || geometries=()
for geometry in "${geometries[@]}"; do
  fresh_display "$geometry"
  mkdir -p "$E2E_TMP/startup"
  figures=()
  for _ in $(seq 1 "$runs"); do
    rm -f "$E2E_TMP/startup/"*
    cp "$bench" "$E2E_TMP/startup/"
    figures+=("$("${run[@]}" "$E2E_TMP/startup/win32_bench.exe" startup | tr -d '\r' | awk '{ print $3 }')")
  done
  printf '%s\n' "${figures[@]}" | sort -n | awk -v g="${geometry%x24}" '{ v[NR] = $1 } END { printf "startup %s ms: median %.2f (of %d)\n", g, v[int((NR + 1) / 2)], NR }'
done
WINEPREFIX="$build/wine-prefix" wineserver -k 2>/dev/null || true
