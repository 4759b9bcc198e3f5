#!/usr/bin/env bash
# Takes the README's pictures of the real program on a 1024 x 768 screen:
#   title.png         the title with the entry open
#   board-trial.png   a trial with yellow lamps lit
#   board-result.png  the board after a measured trial: green lamp and a time
#   best-list.png     the best list open over the board
#
# usage: screenshots.sh PROGRAM OUTDIR
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

[ $# = 2 ] || { echo "usage: $0 PROGRAM OUTDIR" >&2; exit 2; }
outdir="$2"
mkdir -p "$outdir" || exit 1
bl_setup "$1"
save() { convert "$1" "$outdir/$2" || e2e_fail "cannot write $outdir/$2"; echo "wrote $outdir/$2"; }

e2e_start_xvfb 1024x768x24
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_wait_check 10 title "$BL_ASSETS" || e2e_fail "no title"
save "$BL_SHOT" title.png
e2e_xdotool type --delay 20 ZORRO12345 && e2e_xdotool key Return || e2e_fail "xdotool failed"
bl_wait_ready

trial_saved=""
result_saved=""
for _ in $(seq 1 25); do
  bl_pedal down left
  bl_pedal down right
  bl_wait_lamps "gelb[123]=on" 6 || e2e_fail "no yellow lamp; lamps: $BL_LAMPS"
  if [ -z "$trial_saved" ] && [[ "$BL_LAMPS" =~ red=dark\ green=off ]]; then
    save "$BL_SHOT" board-trial.png
    trial_saved=1
  fi
  if [[ "$BL_LAMPS" =~ red=dark\ green=off\ gelb1=off\ gelb2=off\ gelb3=on ]]; then
    bl_pedal up right
    if bl_wait_lamps "green=on|red=lit" 3 && [[ "$BL_LAMPS" =~ green=on ]]; then
      save "$BL_SHOT" board-result.png
      result_saved=1
    fi
    bl_pedal up left
  else
    bl_pedal up left
    bl_pedal up right
  fi
  bl_wait_lamps "^$BL_READY_LAMPS\$" 3 || e2e_fail "the board did not get ready; lamps: $BL_LAMPS"
  [ -n "$trial_saved" ] && [ -n "$result_saved" ] && break
done
[ -n "$result_saved" ] || e2e_fail "no measured trial in 25"

e2e_xdotool key b || e2e_fail "xdotool key b failed"
list_top=$(((768 - 422) / 2))
list_open=""
for _ in $(seq 1 50); do
  shot="$(bl_shot list)"
  # The inserted row shows yellow once the list is up.
  if [ "$("${BL_SHOTS[@]}" count "$shot" 359 $((list_top + 64)) 263 22 ffff00)" -gt 0 ]; then
    list_open=1
    break
  fi
  sleep 0.1
done
[ -n "$list_open" ] || e2e_fail "b showed no best list"
save "$shot" best-list.png
e2e_xdotool key x
bl_quit
