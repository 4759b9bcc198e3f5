#!/usr/bin/env bash
# Only the main thread runs at real-time priority. In the test phase, after
# the first beep (an early release: "Fehler"), SDL's audio thread exists (the
# disk driver writes the sound to a file); every thread but the main one must
# be in the normal class (TS), the main one in the round-robin class (RR).
#
# usage: test_thread_priority.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

if ! chrt -r 1 true 2>/dev/null; then
  echo "SKIP: this user may not use real-time priority, so every thread is at normal priority anyway"
  exit 0
fi

bl_setup "$1"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/sound.raw"
e2e_start_xvfb 1024x768x24
e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter ZORRO 12345
bl_wait_ready

# Both pedals, then one up before any lamp can light: an error, with its beep.
bl_pedal down left
bl_pedal down right
bl_pedal up right
bl_wait_lamps "red=lit" 3 || e2e_fail "the early release showed no error; lamps: $BL_LAMPS"
bl_pedal up left
e2e_wait_for test -s "$SDL_DISKAUDIOFILE" || e2e_fail "no sound reached $SDL_DISKAUDIOFILE"

threads="$(ps -L -o tid=,cls= -p "$E2E_PID")"
[ "$(wc -l <<<"$threads")" -ge 2 ] || e2e_fail "only one thread; the audio thread is missing:
$threads"
bad=""
while read -r tid cls; do
  if [ "$tid" = "$E2E_PID" ]; then
    [ "$cls" = RR ] || bad+="main thread $tid in class $cls, not RR; "
  else
    [ "$cls" = TS ] || bad+="helper thread $tid in class $cls, not TS; "
  fi
done <<<"$threads"
[ -z "$bad" ] || e2e_fail "$bad
$threads"
bl_quit
echo "PASS: $(tr '\n' ' ' <<<"$threads")"
