#!/usr/bin/env bash
# Runs a Windows test program under Wine on an Xvfb of its own.
#   run_under_xvfb.sh EMULATOR... PREFIX PROGRAM.exe
# Wine's server keeps the display its session began on: the test gets a new
# server, begun on its own display (the Wine tests with a window run alone).
. "$(dirname "$0")/../../../e2e/lib.sh"
e2e_init
prefix="${*: -2:1}"
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
e2e_start_xvfb 1024x768x24
"$@"
