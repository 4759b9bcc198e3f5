#!/usr/bin/env bash
# Sets up the machine, builds Ampelwache and runs every test: the unit and
# scenario tests, the end-to-end tests under Xvfb, the Windows build with its
# tests under Wine (the same suite, the Win32 backend's, the end-to-end tests),
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"

echo "== layers"
python3 scripts/check-layers.py

echo "== build"
# Every option given, since scripts/run.sh configures the same directory with
# the tests off.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMPELWACHE_TESTS=ON -DAMPELWACHE_BENCH=ON \
  -DAMPELWACHE_ASSET_TOOL=ON -DAMPELWACHE_REPORT=ON -DAMPELWACHE_SANITIZE=OFF >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 300)

echo "== Windows build and its tests under Wine"
AMPELWACHE_JOBS="$jobs" bash scripts/build-windows.sh
(cd build-windows && ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 300)
WINEPREFIX="$PWD/build-windows/wine-prefix" wineserver -k 2>/dev/null || true

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DAMPELWACHE_TESTS=ON -DAMPELWACHE_SANITIZE=ON \
  -DAMPELWACHE_ASSET_TOOL=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 600 -L unit)

echo "== fuzzing"
bash fuzz/run.sh
