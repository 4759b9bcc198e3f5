#!/usr/bin/env bash
# ampelwache-check.exe under Wine on an Xvfb of its own: the command line's
# answers, then a run with keys through SendInput and pixels from the screen's
# device context: its window over the whole screen, four rows of three
# figures, a last line with one of the two verdicts and an exit code that
# matches it and the printed figures against their bounds; Escape during a
# run gives no verdict and 2. The figures themselves depend on the machine.
#
# usage: check_machine.sh ampelwache-check.exe
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../check_lib.sh"
ck_setup "$1"

e2e_start_xvfb 1024x768x24
ck_usage_answers "--trials 0" "--bogus"

# The real thing.
ck_judge_run 20
grep -q '^Bildschirm 1024 x 768 x [0-9]*, Darstellung GDI (SetDIBitsToDevice), Priorität ' "$CK_OUT" ||
  e2e_fail "no line of the screen, its present and the priority"
ck_alone

ck_start_long
ck_escape_ends
echo "PASS ampelwache-check.exe"
