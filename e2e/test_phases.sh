#!/usr/bin/env bash
# The screen through its phases, compared pixel for pixel with pictures worked
# out independently (tools/shots.py): the gradient formula for the backdrop,
# the BMP files of assets/ drawn at their places for the compositions.
#  - before the first tick: nothing but the backdrop; a key typed then is lost
#  - the title (sign plate, prompt, hint) centred on the board area
#  - during the hold after the entry: the board picture on the backdrop, red lamp lit
#  - once ready: the same with the dark red lamp laid over it, the average 999
# on two screen sizes, so the centring is checked as well. Each comparison is
# also made against a screenshot it must reject, so a check that cannot tell
# the pictures apart fails.
#
# usage: test_phases.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"

check() { "${BL_SHOTS[@]}" "$@" >"$E2E_TMP/check.out" || e2e_fail "$(cat "$E2E_TMP/check.out")"; }
reject() {
  local rc=0
  "${BL_SHOTS[@]}" "$@" >/dev/null || rc=$?
  [ "$rc" = 1 ] || e2e_fail "shots.py $* did not reject a wrong screenshot (exit $rc)"
}

for geometry in 1024x768x24 800x600x24; do
  e2e_start_xvfb "$geometry"
  e2e_launch
  started=${EPOCHREALTIME/[.,]/}
  e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "$geometry: no window named Ampelwache"

  # Before the first tick (a second after start) the screen is the backdrop.
  bl_wait_check 3 backdrop || e2e_fail "$geometry: the screen did not start as the plain backdrop"
  blank="$E2E_TMP/blank.ppm"
  cp "$BL_SHOT" "$blank"
  # A key typed now is lost: the entry opens with the title. Only tried
  # while the tick is still well ahead.
  early=""
  if ((${EPOCHREALTIME/[.,]/} - started < 500000)); then
    e2e_xdotool type Q || e2e_fail "xdotool type failed"
    shot="$(bl_shot early)"
    if "${BL_SHOTS[@]}" backdrop "$shot" >/dev/null; then
      early=1
    fi
  fi

  bl_wait_check 5 title "$BL_ASSETS" || e2e_fail "$geometry: no title"
  title="$E2E_TMP/title.ppm"
  cp "$BL_SHOT" "$title"
  check backdrop "$title" --outside-board
  reject title "$blank" "$BL_ASSETS"

  e2e_xdotool type --delay 20 ZORRO12345 || e2e_fail "xdotool type failed"
  e2e_xdotool key Return || e2e_fail "xdotool key Return failed"
  # The red lamp lit and every other lamp dark, exactly: the fade has ended
  # and the hold of about 1.3 s has begun.
  bl_wait_lamps "^$BL_LOCKED_LAMPS\$" 10 || e2e_fail "$geometry: no board with the red lamp lit; lamps: $BL_LAMPS"
  held="$E2E_TMP/held.ppm"
  cp "$BL_SHOT" "$held"
  bl_wait_lamps "^$BL_READY_LAMPS\$" 10 || e2e_fail "$geometry: the red lamp did not go dark; lamps: $BL_LAMPS"
  ready="$BL_SHOT"

  check board "$held" "$BL_ASSETS"
  check backdrop "$held" --outside-board
  reject board "$title" "$BL_ASSETS"
  reject board "$ready" "$BL_ASSETS"
  check board "$ready" "$BL_ASSETS" --rotd --labels-out
  check backdrop "$ready" --outside-board
  reject board "$held" "$BL_ASSETS" --rotd
  bl_display "$ready"
  [ "$BL_LABEL1" = "<hidden>" ] && [ "$BL_LABEL2" = 999 ] ||
    e2e_fail "$geometry: the ready board shows '$BL_LABEL1' / '$BL_LABEL2', not nothing / 999"
  bl_display "$held"
  [ "$BL_LABEL1" = "<hidden>" ] && [ "$BL_LABEL2" = "<hidden>" ] ||
    e2e_fail "$geometry: during the hold the display shows '$BL_LABEL1' / '$BL_LABEL2'"
  bl_quit

  # The entry took exactly the ten characters typed after the title came.
  listing="$(bl_profile)"
  [ "$(grep '^registry' <<<"$listing")" = "$(printf 'registry\tZORRO\t12345')" ] ||
    e2e_fail "$geometry: the registry holds $(grep registry <<<"$listing")"
  [ -n "$early" ] || echo "note: $geometry: the start was too slow to try a key before the title"
done
echo "PASS"
