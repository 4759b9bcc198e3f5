#!/usr/bin/env bash
# Where Present cannot serve the window (a 30-bit screen: the presenter
# writes 8 bits a channel; Xvfb cannot be started without the extension) the
# frames go to the window as before, at no particular phase of the refresh:
# the record says `unsynced` for each trial with an onset, and
# ampelwache-check says the machine is not fit because the onset is not tied
# to the display.
#
# usage: test_onset_unsynced.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"
. "$(dirname "$0")/check_lib.sh"

bl_setup "$1"
ck_beside "$1"
record="$E2E_TMP/record.csv"

e2e_start_xvfb 1024x768x30
BL_SHOT_DEPTH=16

# The check: not fit, and it says why.
ck_unfit "kein X Present: das Fenster hat Farbtiefe 30" "kein X Present"
grep -Eq "^Bildschirm .*Darstellung X (shared )?image" "$CK_OUT" || e2e_fail "not the X image path"

# The program: every onset recorded as unsynced.
bl_record_played OHNEP "$record"
bl_onsets "$record" unsynced
echo "PASS: without Present the onsets are unsynced and the check says why it is not fit"
