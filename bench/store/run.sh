#!/bin/sh
# Builds and runs the profile file's benchmarks with the project's normal
# flags (RelWithDebInfo) in build-bench.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMPELWACHE_BENCH=ON -DAMPELWACHE_SDL=OFF \
  -DAMPELWACHE_TESTS=OFF -DAMPELWACHE_ASSET_TOOL=OFF >/dev/null
cmake --build "$build" --target store_bench -j6 >/dev/null
exec "$build/bench/store/store_bench" "$@"
