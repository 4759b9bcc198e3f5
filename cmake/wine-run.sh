#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the tests' emulator.
#
#   wine-run.sh PREFIX PROGRAM [ARGS...]
#   wine-run.sh PREFIX            only makes the prefix and starts its server
#   wine-run.sh --tests PREFIX PROGRAM [ARGS...]
#                                 for ctest: a program that has ended but whose
#                                 Wine process then failed in glibc's loader on
#                                 the way out ("Inconsistency detected by
#                                 ld.so: dl-fini.c", a Wine fault seen about
#                                 once in a thousand runs here) is run once more,
#                                 and so is one that failed without printing
#                                 a byte (Wine failed to start it: a test
#                                 program always prints its header first)
#
# PREFIX is a throwaway Wine prefix of the build directory. Its first use
# makes it (a few seconds, once; parallel callers wait for the first) and sets
# what the tests need of Wine, never of the program: no window manager
# control of its windows (Managed=N: else closing one stalls 2 s on a bare X
# server) and the two faces by their metric twins (else Times New Roman
# falls back to a sans face). A persistent wineserver is started first, so
# each run costs a fraction of a second instead of two.
set -euo pipefail
tests=""
if [ "${1:-}" = --tests ]; then
  tests=1
  shift
fi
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
# Detached from our output: a server left running must not hold the pipe
# of whoever ran us (ctest, a log) open. scripts/test.sh ends it.
wineserver -p </dev/null >/dev/null 2>&1 || true
[ $# -gt 0 ] || exit 0
[ -n "$tests" ] || exec wine "$@"

errors="$(mktemp)"
output="$(mktemp)"
trap 'rm -f "$errors" "$output"' EXIT
for attempt in 1 2; do
  rc=0
  wine "$@" >"$output" 2>"$errors" || rc=$?
  cat "$output"
  cat "$errors" >&2
  if [ "$rc" -ne 0 ] && [ "$attempt" = 1 ]; then
    if grep -q "Inconsistency detected by ld.so: dl-fini.c" "$errors"; then
      echo "wine-run.sh: Wine's loader failed after the program ended; running it once more" >&2
      continue
    fi
    if [ ! -s "$output" ] && [ ! -s "$errors" ]; then
      echo "wine-run.sh: the program failed (exit $rc) before printing anything; running it once more" >&2
      continue
    fi
  fi
  exit "$rc"
done
