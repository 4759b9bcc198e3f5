#!/usr/bin/env bash
# Runs a Windows test program under Wine on an Xvfb of its own.
#   run_under_xvfb.sh EMULATOR... PROGRAM.exe
. "$(dirname "$0")/../../../e2e/lib.sh"
e2e_init
e2e_start_xvfb 1024x768x24
"$@"
