#!/usr/bin/env bash
# The program's one window covers the whole screen from its corner and shows
# the title picture.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_xvfb 1024x768x24

e2e_launch
id="$(e2e_find_window Ampelwache 10)" || e2e_fail "no window named Ampelwache"
geometry="$(e2e_geometry "$id")"
[ "$geometry" = "1024x768+0+0" ] || e2e_fail "window geometry $geometry, not 1024x768+0+0"
e2e_wait_painted "$id" || e2e_fail "the window shows nothing"
# It is the window on top: the screen shows what the window shows. The two
# pictures are taken one after the other, and about a second after the start
# the title fades in: a window picture counts only between two equal screen
# pictures, so a change between the shots is not taken for another window.
same() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
still=""
for _ in $(seq 1 20); do
  e2e_screenshot "$E2E_TMP/before.png" root || e2e_fail "no screenshot"
  e2e_screenshot "$E2E_TMP/window.png" "$id" || e2e_fail "no screenshot"
  e2e_screenshot "$E2E_TMP/after.png" root || e2e_fail "no screenshot"
  if same "$E2E_TMP/before.png" "$E2E_TMP/after.png"; then
    still=1
    break
  fi
done
[ -n "$still" ] || e2e_fail "the screen did not hold still for two screenshots in 20 tries"
diff="$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/window.png" null: 2>&1)"
[ "$diff" = 0 ] || e2e_fail "the screen differs from the window in $diff pixels"
e2e_running "$E2E_PID" || e2e_fail "the program ended by itself"
echo "PASS full-screen window"
