#!/usr/bin/env bash
# The start-up refusal boxes (colour depth, screen size) are centred on the
# screen (their centre within 5 % of the screen's), and a 16-bit screen shows
# the box in the same colours, text included, as a 24-bit one.
#
# usage: test_refusal_boxes.sh PROGRAM
. "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool="${E2E_MESSAGE_BOX_TOOL:?the message box tool}"

# centred WHAT ID SCREEN-W SCREEN-H: the window's centre within 5 % of the screen's.
centred() {
  local what="$1" id="$2" sw="$3" sh="$4" g w h x y
  g="$(e2e_geometry "$id")" || e2e_fail "$what: no geometry"
  IFS='x+' read -r w h x y <<<"$g"
  local dx=$((2 * x + w - sw)) dy=$((2 * y + h - sh))  # twice the offsets
  [ "${dx#-}" -le $((sw / 10)) ] && [ "${dy#-}" -le $((sh / 10)) ] ||
    e2e_fail "$what: the box at $g is not centred on the ${sw}x${sh} screen"
}

# refused GEOMETRY TEXT: the program shows one box, centred, and ends with 0
# once it is closed; its screenshot is left in $E2E_TMP/box-GEOMETRY.png.
refused() {
  local geometry="$1" box sw sh
  IFS='x' read -r sw sh _ <<<"$geometry"
  e2e_start_xvfb "$geometry"
  e2e_launch
  box="$(e2e_find_window ampelwache 10)" || e2e_fail "$geometry: no message box"
  centred "$geometry" "$box" "$sw" "$sh"
  e2e_screenshot "$E2E_TMP/box-$geometry.png" "$box" || e2e_fail "$geometry: no screenshot of the box"
  e2e_xdotool windowfocus "$box" key Return
  e2e_wait_exit "$E2E_PID" 5 || e2e_fail "$geometry: the program did not end after the box was closed"
  [ "$E2E_RC" = 0 ] || e2e_fail "$geometry: exit code $E2E_RC (stderr: $(cat "$E2E_TMP/program.err"))"
}

refused 1024x768x16
refused 800x599x24

# The colour-depth box as a 24-bit screen shows it, by the same code: equal
# in size, and in every pixel within what a 16-bit screen can show of it
# (5 bits of red and blue, 6 of green; the screenshot of a 16-bit screen
# reads a value up to 11 above it: 5 %).
e2e_start_xvfb 1024x768x24
cp "$tool" "$E2E_TMP/app/ampelwache-box"
"$E2E_TMP/app/ampelwache-box" "Farbtiefe muss mindestens 24 Bit betragen" &
E2E_PIDS+=("$!")
ref="$(e2e_find_window ampelwache-box 10)" || e2e_fail "no reference box"
centred "reference box" "$ref" 1024 768
e2e_screenshot "$E2E_TMP/box-24.png" "$ref" || e2e_fail "no screenshot of the reference box"
e2e_xdotool windowfocus "$ref" key Return
at16="$E2E_TMP/box-1024x768x16.png"
s16="$(identify -format %wx%h "$at16")" s24="$(identify -format %wx%h "$E2E_TMP/box-24.png")"
[ "$s16" = "$s24" ] || e2e_fail "the box is $s16 at 16 bits, $s24 at 24"
# The text is there to read: dark on a light ground.
ground="$(e2e_pixel "$E2E_TMP/box-24.png" 4 4)"
[ "$ground" = ffffff ] || [ "$ground" = FFFFFF ] || e2e_fail "the box's ground is $ground at 24 bits"
dark="$(convert "$E2E_TMP/box-24.png" -colorspace Gray -threshold 30% -format "%[fx:int(w*h*(1-mean))]" info:)"
[ "$dark" -gt 100 ] || e2e_fail "the box shows no text ($dark dark pixels)"
diff="$(compare -metric AE -fuzz 5% "$at16" "$E2E_TMP/box-24.png" null: 2>&1)"
[ "$diff" = 0 ] || e2e_fail "the box at 16 bits differs from the one at 24 in $diff pixels"
echo "PASS refusal boxes centred, the same at 16 bits as at 24"
