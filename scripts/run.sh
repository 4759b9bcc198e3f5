#!/usr/bin/env bash
# Sets up the machine, builds Ampelwache and starts it. Needs an X display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DAMPELWACHE_TESTS=OFF -DAMPELWACHE_ASSET_TOOL=OFF \
  -DAMPELWACHE_SANITIZE=OFF >/dev/null
cmake --build build --target ampelwache -j"$(nproc)"
exec ./build/ampelwache
