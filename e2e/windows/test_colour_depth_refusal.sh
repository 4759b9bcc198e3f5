#!/usr/bin/env bash
# The Windows program on a 16-bit screen: only the colour-depth box (titled
# after the program file, centred), no board window, exit code 0 once Enter
# has closed the box. The box must match, pixel for pixel, one drawn by
# MessageBoxA with the expected text: only that text gives the same pixels.
#
# usage: test_colour_depth_refusal.sh Ampelwache.exe
source "$(dirname "$0")/../lib.sh"
e2e_setup "$1"
tool="${E2E_MESSAGE_BOX_TOOL:?the message box tool}"
e2e_start_xvfb 1024x768x16

e2e_launch
box="$(e2e_find_window Ampelwache 20)" || e2e_fail "no box"
e2e_wait_painted "$box" || true
geometry="$(e2e_geometry "$box")"
[ "$geometry" != "1024x768+0+0" ] || e2e_fail "the program opened its board window on a 16-bit screen"
read -r w h x y <<<"$(tr 'x+' '  ' <<<"$geometry")"
# Centred on the screen (to a pixel: an odd size rounds).
[ $((2 * x + w - 1024)) -ge -2 ] && [ $((2 * x + w - 1024)) -le 2 ] &&
  [ $((2 * y + h - 768)) -ge -2 ] && [ $((2 * y + h - 768)) -le 2 ] || e2e_fail "the box is not centred: $geometry"
sleep 0.3
e2e_screenshot "$E2E_TMP/program-box.png" "$box" || e2e_fail "no screenshot of the box"
e2e_xdotool key Return
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "the program did not end after Enter"
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"

# The reference, drawn on the same screen by MessageBoxA.
"${E2E_WINE_RUN[@]}" "$E2E_WINE_PREFIX" "$tool" "Farbtiefe muss mindestens 24 Bit betragen" >/dev/null 2>&1 &
E2E_PIDS+=("$!")
ref="$(e2e_find_window Ampelwache 20)" || e2e_fail "no reference box"
e2e_wait_painted "$ref" || true
sleep 0.3
e2e_screenshot "$E2E_TMP/expected-box.png" "$ref" || e2e_fail "no screenshot of the reference box"
e2e_xdotool key Return
diff="$(compare -metric AE "$E2E_TMP/program-box.png" "$E2E_TMP/expected-box.png" null: 2>&1)"
[ "$diff" = 0 ] || e2e_fail "the box does not show the colour-depth message ($diff pixels differ)"
echo "PASS colour depth refusal (Windows)"
