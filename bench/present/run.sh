#!/usr/bin/env bash
# The present of the board on a 30-bit screen against the same on a 24-bit
# one (the floor), the same binary, ROUNDS times interleaved, each on an Xvfb
# of its own. Last line: "... ratio depth30/depth24: R".
#   ROUNDS=5 PRESENTS=300 bash bench/present/run.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${BUILD_DIR:-$repo/build-present}"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMPELWACHE_BENCH=ON -DAMPELWACHE_TESTS=OFF \
  -DAMPELWACHE_ASSET_TOOL=OFF >/dev/null
cmake --build "$build" --target present_bench -j6 >/dev/null

set +u
source "$repo/e2e/lib.sh"
e2e_init
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
samples="$E2E_TMP/present.txt"
for _ in $(seq 1 "${ROUNDS:-5}"); do
  for depth in 24 30; do
    e2e_start_xvfb "1024x768x$depth"
    "$build/bench/present/present_bench" "${PRESENTS:-300}" "$samples" "depth$depth"
    kill "${E2E_PIDS[-1]}" 2>/dev/null || true
    wait "${E2E_PIDS[-1]}" 2>/dev/null || true
  done
done
"$build/bench/present/present_bench" ratio "$samples" depth30 depth24
