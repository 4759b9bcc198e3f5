#!/usr/bin/env bash
# Builds the profile store's fuzzers with clang in a build directory of their
# own and runs each for a bounded time, starting from the seeds in
# fuzz/corpus/<name>/. New inputs go to the build directory, not to the seeds.
#   FUZZ_BUILD_DIR  build directory (default: <repo>/build-fuzz)
#   FUZZ_SECONDS    time per fuzzer (default: 20)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}

CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DAMPELWACHE_FUZZ=ON -DAMPELWACHE_SDL=OFF -DAMPELWACHE_TESTS=OFF -DAMPELWACHE_BENCH=OFF \
  -DAMPELWACHE_ASSET_TOOL=OFF >/dev/null
cmake --build "$build" --target fuzz_unscramble fuzz_profile -j"$(nproc)"

for name in unscramble profile; do
  work="$build/fuzz-work/$name"
  mkdir -p "$work" "$build/fuzz-artifacts"
  echo "== fuzz_$name for ${seconds}s"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" -print_final_stats=1 "$work" "$here/corpus/$name"
done
echo "fuzzing found nothing"
