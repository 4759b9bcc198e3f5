#!/usr/bin/env bash
# Builds the key-latency harness and runs it under an Xvfb of its own.
# Its last line: "key latency ms: median M p99 P max X idle-cpu C%".
# Arguments go to the harness (--keys N, --idle-seconds S, --no-realtime).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${BUILD_DIR:-$repo/build-latency}"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DAMPELWACHE_BENCH=ON -DAMPELWACHE_TESTS=OFF \
  -DAMPELWACHE_ASSET_TOOL=OFF >/dev/null
cmake --build "$build" --target key_latency -j"$(nproc)" >/dev/null

set +u
source "$repo/e2e/lib.sh"
e2e_init
e2e_start_xvfb 1024x768x24
"$build/bench/latency/key_latency" "$@"
