#!/usr/bin/env bash
# The colour depth decides by its bits, less than 24 refused:
#  - 16 bits: the program shows only the colour-depth box, opens no window of
#    its own, and ends with exit code 0 once the box is closed;
#  - 24 and 30 bits (10 a channel): it runs, and its frames reach the screen in
#    the screen's own pixel format: the gradient's first colour at the top-left
#    pixel, and the title with its sign plate as worked out independently;
#    at 30 bits also on a server without MIT-SHM.
#
# usage: test_colour_depth_refusal.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"
bl_setup "$1"
tool="${E2E_MESSAGE_BOX_TOOL:?the message box tool}"

refused() {
  # Before the title is set, the box is named after the program file.
  local box ref diff
  box="$(e2e_find_window ampelwache 10)" || e2e_fail "16 bits: no message box"
  e2e_screenshot "$E2E_TMP/program-box.png" "$box" || e2e_fail "no screenshot of the box"
  e2e_find_window Ampelwache 0 >/dev/null && e2e_fail "the program opened its window on a 16-bit screen"
  e2e_xdotool windowfocus "$box" key Return
  e2e_wait_exit "$E2E_PID" 5 || e2e_fail "the program did not end after the box was closed"
  [ "$E2E_RC" = 0 ] || e2e_fail "16 bits: exit code $E2E_RC"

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
}

runs() {
  local depth="$1" corner
  e2e_find_window Ampelwache 10 >/dev/null ||
    e2e_fail "$depth bits: no window named Ampelwache (stderr: $(cat "$E2E_TMP/program.err"))"
  e2e_find_window ampelwache 0 >/dev/null && e2e_fail "$depth bits: a message box showed"
  bl_wait_check 10 title "$BL_ASSETS" || e2e_fail "$depth bits: no title with its sign plate"
  corner="$("${BL_SHOTS[@]}" pixel "$BL_SHOT" 0 0)"
  [ "$corner" = A0A0C0 ] || e2e_fail "$depth bits: the top-left pixel is $corner, not the gradient's first colour A0A0C0"
  bl_quit
}

for depth in 16 24 30; do
  BL_SHOT_DEPTH=8
  [ "$depth" -gt 24 ] && BL_SHOT_DEPTH=16
  e2e_start_xvfb "1024x768x$depth"
  e2e_launch
  if [ "$depth" -lt 24 ]; then refused; else runs "$depth"; fi
done
# A 30-bit server that shares no memory with its clients: the pixels go
# through the socket, to the same pixels on the screen.
BL_SHOT_DEPTH=16
e2e_start_xvfb 1024x768x30 -extension MIT-SHM
e2e_launch
runs "30 (no MIT-SHM)"
echo "PASS colour depth decides by its bits"
