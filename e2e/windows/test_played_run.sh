#!/usr/bin/env bash
# A played run of the Windows program with real X key events: a release
# before the lamps is "Fehler", trials played as the lamps ask give measured
# times and, for a hold pattern held through, "- - -"; the average follows
# the player's own sum at every step (bl_trial); Escape ends it and the
# profile holds the registration and the run's average in row 0.
#
# usage: test_played_run.sh Ampelwache.exe
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../board_lib.sh"

bl_setup "$1"
e2e_start_xvfb 1024x768x24
e2e_launch
e2e_find_window Ampelwache 20 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter ZORRO 12345
bl_wait_ready
[ -f "$BL_PROFILE" ] || e2e_fail "no profile file after the registration"

# Early: both pedals down, the right one up again before any lamp lit. The
# wait is 100 ms at the least; should the lamps have come first all the
# same, the trial is played out and the early release tried again.
early=""
for attempt in 1 2 3 4 5; do
  bl_pedal down left
  bl_pedal down right
  bl_pedal up right
  bl_wait_lamps "red=lit|gelb[123]=on" 5 || e2e_fail "early release: nothing happened: $BL_LAMPS"
  if [[ "$BL_LAMPS" =~ gelb[123]=on ]]; then
    bl_pedal up left
    bl_wait_lamps "^$BL_READY_LAMPS\$" 5 || e2e_fail "not ready after a late early release: $BL_LAMPS"
    bl_display "$BL_SHOT"
    BL_TOTAL=$((BL_TOTAL + ${BL_LABEL1/Fehler/999}))
    BL_COUNT=$((BL_COUNT + 1))
    continue
  fi
  bl_display "$BL_SHOT"
  [ "$BL_LABEL1" = Fehler ] || e2e_fail "a release before the lamps shows '$BL_LABEL1', not Fehler"
  BL_TOTAL=$((BL_TOTAL + 999))
  BL_COUNT=$((BL_COUNT + 1))
  [ "$BL_LABEL2" = $((BL_TOTAL / BL_COUNT)) ] || e2e_fail "after the early release the average shows '$BL_LABEL2'"
  bl_pedal up left
  bl_wait_lamps "^$BL_READY_LAMPS\$" 5 || e2e_fail "not ready after the early release: $BL_LAMPS"
  early=1
  break
done
[ -n "$early" ] || e2e_fail "the lamps came before every one of five early releases"

measured=0
passed=0
outcomes=()
for trial in $(seq 1 30); do
  bl_trial "$trial" play
  outcomes+=("$BL_OUTCOME")
  [[ "$BL_OUTCOME" =~ ^[0-9]+$ ]] && measured=$((measured + 1))
  [ "$BL_OUTCOME" = passed ] && passed=$((passed + 1))
  [ "$measured" -ge 2 ] && [ "$passed" -ge 1 ] && break
done
[ "$measured" -ge 2 ] && [ "$passed" -ge 1 ] ||
  e2e_fail "not two measured trials and a passed hold in 30 ($BL_LATE ran out of time): ${outcomes[*]}"
average=$((BL_TOTAL / BL_COUNT))
bl_quit

listing="$(bl_profile)" || e2e_fail "the profile file is not INI text"
grep -qx "$(printf 'registry\tZORRO\t12345')" <<<"$listing" || e2e_fail "no registration in the profile: $listing"
grep -qx "$(printf 'time\t0\t%03d' "$average")" <<<"$listing" || e2e_fail "row 0 is not the average $average: $listing"
grep -qx "$(printf 'name\t0\t%s  ZORRO' "$(date +%d.%m.%Y)")" <<<"$listing" || e2e_fail "row 0 is not today's ZORRO: $listing"
echo "PASS played run: early Fehler, ${outcomes[*]}, average $average"
