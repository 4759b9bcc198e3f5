#!/bin/bash
# Builds the start-up harness and runs it RUNS times (default 5) on a
# 1024 x 768 and on a 1920 x 1080 Xvfb, each run a fresh copy in a directory
# of its own (the profile file lands beside it). The last line gives the
# medians and the largest peak memory of all runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BENCH_BUILD:-$root/build-bench2}"
runs="${RUNS:-5}"
. "$root/bench/harness/xvfb.sh"
bench_setup
bench_build "$root" "$build" startup_bench
figures="$BENCH_TMP/figures.txt"
for size in 1024x768 1920x1080; do
  bench_xvfb_start "$size"
  for i in $(seq 1 "$runs"); do
    dir="$BENCH_TMP/$size-$i"
    mkdir -p "$dir"
    cp "$build/bench/startup/startup_bench" "$dir/startup_bench"
    timeout 60 "$dir/startup_bench" run "$size" "$figures"
  done
  bench_xvfb_stop
done
"$build/bench/startup/startup_bench" report "$figures" 1024x768 1920x1080
