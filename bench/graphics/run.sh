#!/bin/sh
# Builds and runs the graphics benchmarks with the project's normal flags
# (RelWithDebInfo) in build-bench; the last line is the paired ratios.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMPELWACHE_BENCH=ON -DAMPELWACHE_SDL=OFF \
  -DAMPELWACHE_TESTS=OFF -DAMPELWACHE_ASSET_TOOL=OFF >/dev/null
cmake --build "$build" --target graphics_bench -j6 >/dev/null
exec "$build/bench/graphics/graphics_bench" "$@"
