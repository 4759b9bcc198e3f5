#!/usr/bin/env bash
# A 30-bit screen (10 bits a channel) goes through X Present like a 24-bit
# one: ampelwache-check presents through it, its display row says the onset is
# tied to the display's flip, and the record says `flip` for each trial with
# an onset.
#
# usage: test_onset_deep_colour.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"
. "$(dirname "$0")/check_lib.sh"

bl_setup "$1"
ck_beside "$1"
record="$E2E_TMP/record.csv"

e2e_start_xvfb 1024x768x30
BL_SHOT_DEPTH=16

ck_run --trials 5
cat "$CK_OUT"
# The other paths' figures are the machine's, not this test's: only the
# display's own lines are judged.
[ "$RC" = 0 ] || [ "$RC" = 1 ] || e2e_fail "the check at 30 bits: exit code $RC: $(cat "$CK_ERR")"
grep -q "^Bildschirm 1024 x 768 x 30, Darstellung X Present," "$CK_OUT" ||
  e2e_fail "the 30-bit screen is not presented through X Present"
grep -q "^Bildwechsel .*an den Bildwechsel gebunden: ja$" "$CK_OUT" ||
  e2e_fail "the display row does not say the onset is tied to the flip"
grep -q "nicht an den Bildwechsel gebunden\|kein X Present" "$CK_OUT" &&
  e2e_fail "the check names the display as untied"

# The program: every onset recorded as stamped at the flip.
bl_record_played OHNEP "$record"
bl_onsets "$record" flip
echo "PASS: at 30 bits the onsets are stamped at the flip and the check says so"
