#!/usr/bin/env bash
# On a 16-bit screen the program shows only the colour-depth box, opens no
# window of its own, and ends with exit code 0 once the box is closed.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x16
tool="${E2E_MESSAGE_BOX_TOOL:?the message box tool}"

e2e_launch
# Before the title is set, the box is named after the program file.
box="$(e2e_find_window ampelwache 10)" || e2e_fail "no message box"
e2e_screenshot "$E2E_TMP/program-box.png" "$box" || e2e_fail "no screenshot of the box"
e2e_find_window Ampelwache 0 >/dev/null && e2e_fail "the program opened its window on a 16-bit screen"
e2e_xdotool windowfocus "$box" key Return
e2e_wait_exit "$E2E_PID" 5 || e2e_fail "the program did not end after the box was closed"
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"

# The same box with the expected text, drawn by the same code: the two must
# match pixel for pixel, which only the same text does.
cp "$tool" "$E2E_TMP/app/ampelwache-box"
"$E2E_TMP/app/ampelwache-box" "Farbtiefe muss mindestens 24 Bit betragen" &
E2E_PIDS+=("$!")
ref="$(e2e_find_window ampelwache-box 10)" || e2e_fail "no reference box"
e2e_screenshot "$E2E_TMP/expected-box.png" "$ref" || e2e_fail "no screenshot of the reference box"
e2e_xdotool windowfocus "$ref" key Return
diff="$(compare -metric AE "$E2E_TMP/program-box.png" "$E2E_TMP/expected-box.png" null: 2>&1)"
[ "$diff" = 0 ] || e2e_fail "the box does not show the colour-depth message ($diff pixels differ)"
echo "PASS colour depth refusal"
