#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the tests' emulator.
#
#   wine-run.sh PREFIX PROGRAM [ARGS...]
#
# PREFIX is a throwaway Wine prefix of the build directory. Its first use
# makes it (a few seconds, once; parallel callers wait for the first) and sets
# what the tests need of Wine, never of the program: no window manager
# control of its windows (Managed=N: else closing one stalls 2 s on a bare X
# server) and the two faces by their metric twins (else Times New Roman
# falls back to a sans face). A persistent wineserver is started first, so
# each run costs a fraction of a second instead of two.
set -euo pipefail
prefix="$1"
shift
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.ampelwache-ready" ]; then
    rm -rf "$prefix"
    # Made without an X display, so no window of the set-up waits for one.
    env -u DISPLAY wineboot -i >/dev/null 2>&1 || true
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f >/dev/null 2>&1
    env -u DISPLAY wineserver -w
    touch "$prefix/.ampelwache-ready"
  fi
) 9>"$prefix.lock"
wineserver -p 2>/dev/null || true
exec wine "$@"
