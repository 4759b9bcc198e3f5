#!/bin/bash
# Builds the start-up harness and runs it RUNS times (default 5) on an Xvfb
# of each size in SIZES (default 1024x768 1920x1080 3840x2160), each run a
# fresh copy in a directory of its own (the profile file lands beside it),
# each beside a run of the floor (startup_floor). The report gives the
# medians, the ratios to the floor and the largest peak memory of all runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BENCH_BUILD:-$root/build-bench2}"
runs="${RUNS:-5}"
. "$root/bench/harness/xvfb.sh"
bench_setup
bench_build "$root" "$build" startup_bench startup_floor
figures="$BENCH_TMP/figures.txt"
sizes=(${SIZES:-1024x768 1920x1080 3840x2160})
for size in "${sizes[@]}"; do
  bench_xvfb_start "$size"
  # Each run of the program beside one of the floor (a minimal SDL program
  # with the same window and hints, one frame), so the load falls on both.
  for i in $(seq 1 "$runs"); do
    dir="$BENCH_TMP/$size-$i"
    mkdir -p "$dir"
    cp "$build/bench/startup/startup_bench" "$dir/startup_bench"
    timeout 60 "$dir/startup_bench" run "$size" "$figures"
    timeout 60 "$build/bench/startup/startup_floor" "$size" "$figures"
  done
  bench_xvfb_stop
done
"$build/bench/startup/startup_bench" report "$figures" "${sizes[@]}"
