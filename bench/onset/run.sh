#!/bin/bash
# Builds the onset harness and runs it on a 1024 x 768 and a 1920 x 1080
# Xvfb, each with a fresh copy of the harness in a directory of its own (the
# profile file lands beside it). TRIALS trials a size (default 60). The last
# line pools both sizes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BENCH_BUILD:-$root/build-bench2}"
trials="${TRIALS:-60}"
. "$root/bench/harness/xvfb.sh"
bench_setup
bench_build "$root" "$build" onset_bench
samples="$BENCH_TMP/samples.txt"
for size in 1024x768 1920x1080; do
  bench_xvfb_start "$size"
  mkdir -p "$BENCH_TMP/$size"
  cp "$build/bench/onset/onset_bench" "$BENCH_TMP/$size/onset_bench"
  # Bounded: at most about 4 s a trial, and the start.
  timeout $((trials * 5 + 60)) "$BENCH_TMP/$size/onset_bench" run "$size" "$trials" "$samples"
  bench_xvfb_stop
done
"$build/bench/onset/onset_bench" report "$samples" 1024x768 1920x1080
