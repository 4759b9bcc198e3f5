#!/usr/bin/env bash
# Builds Ampelwache for Windows on Debian 12: a cross build with mingw-w64
# (the -posix compilers, statically linked) into build-windows/, leaving
#   build-windows/Ampelwache.exe            (64-bit, GUI, system DLLs only)
#   build-windows/ampelwache-check.exe      (console; is this machine fit?)
#   build-windows/ampelwache-report.exe     (console; figures and pictures of records)
#   build-windows/Ampelwache-windows.zip    (the three and a German read-me)
# Installs what it needs first (as root or through sudo). Wine, for the tests
# (scripts/test.sh runs them), comes with it.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  googletest zip
  wine wine64 fonts-liberation xvfb xdotool x11-utils imagemagick python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

echo "== Windows build"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DAMPELWACHE_WIN32=ON -DAMPELWACHE_SDL=OFF -DAMPELWACHE_ASSET_TOOL=OFF -DAMPELWACHE_BENCH=OFF -DAMPELWACHE_REPORT=ON \
  -DAMPELWACHE_TESTS=ON -DAMPELWACHE_SANITIZE=OFF >/dev/null
cmake --build build-windows -j"${AMPELWACHE_JOBS:-$(nproc)}"

# The zip: the program, its two tools and the read-me, nothing else (the
# pictures are in the exe).
shipped=(Ampelwache.exe ampelwache-check.exe ampelwache-report.exe)
rm -f build-windows/Ampelwache-windows.zip
zip -j -q build-windows/Ampelwache-windows.zip "${shipped[@]/#/build-windows/}" docs/windows/LIESMICH.txt
# Each must run on a bare Windows: it may import Windows' own DLLs only.
system_dlls=" GDI32.dll KERNEL32.dll msvcrt.dll USER32.dll SHELL32.dll ole32.dll gdiplus.dll "
for exe in "${shipped[@]}"; do
  imports="$(x86_64-w64-mingw32-objdump -p "build-windows/$exe" | awk '/DLL Name/ { printf "%s ", $3 }')"
  echo "build-windows/$exe: $(stat -c %s "build-windows/$exe") bytes, imports: $imports"
  for dll in $imports; do
    [[ "$system_dlls" == *" $dll "* ]] || { echo "build-windows/$exe imports $dll, which Windows does not bring" >&2; exit 1; }
  done
done
echo "build-windows/Ampelwache-windows.zip"
# The tests' Wine prefix, made once here rather than by the first test.
bash cmake/wine-run.sh "$PWD/build-windows/wine-prefix"
