# Helpers for the tests that play the board, on top of lib.sh: screenshots as
# PPM, the lamps and the display read off the screen, the entry, the pedals.
# Source lib.sh first, then this, then call bl_setup PROGRAM.
#
#   bl_setup PROGRAM           e2e_setup, and the tools the checks need
#   bl_shot NAME               screenshot of the screen to $E2E_TMP/NAME.ppm; prints the path
#   bl_lamps FILE              "red=lit|dark green=on|off gelb1=.. gelb2=.. gelb3=.."
#   bl_display FILE            sets BL_LABEL1, BL_LABEL2 (captions, <hidden> or <unknown>)
#   bl_wait_lamps REGEX SECS   polls until the lamps match; sets BL_SHOT, BL_LAMPS
#   bl_wait_check SECS CMD..   polls `shots.py CMD.. SHOT` until it holds; sets BL_SHOT
#   bl_enter NICK CODE         waits for the title, types both and Return
#   bl_pedal down|up left|right
#   bl_wait_ready              the board ready (red lamp dark), showing nothing / 999
#   bl_trial N [right|play]    one trial, checked on the screen (see there)
#   bl_play_measured MIN       trials played as asked until MIN are done and one was measured
#   bl_record_killed FILE ARG  --record ARG, three trials, killed in a fourth; FILE must hold the three
#   bl_record_played NICK FILE --record FILE, trials until one was measured, then Escape
#   bl_onsets FILE KIND        every trial's onset in the record FILE is KIND ("" where early)
#   bl_quit                    Escape, then the program must end with exit code 0
#   bl_profile                 decodes the profile file beside the program (tools/profile.py)

BL_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BL_ASSETS="$BL_HERE/../assets"
BL_SHOTS=(python3 "$BL_HERE/tools/shots.py")
BL_SHOT=""
BL_LAMPS=""
BL_LABEL1=""
BL_LABEL2=""
BL_SEQ=0

BL_READY_LAMPS="red=dark green=off gelb1=off gelb2=off gelb3=off"
BL_LOCKED_LAMPS="red=lit green=off gelb1=off gelb2=off gelb3=off"

# bl_setup PROGRAM: the display reader is built beside the program
# (build/e2e/tools/); E2E_DISPLAY_READER overrides where it is.
bl_setup() {
  local program="$1"
  BL_READER="${E2E_DISPLAY_READER:-$(dirname "$program")/e2e/tools/e2e_display_reader}"
  # The Windows build's reader renders text as that build does, under Wine.
  [[ "$program" == *.exe ]] && BL_READER="${E2E_DISPLAY_READER:-$(dirname "$program")/e2e/tools/e2e_display_reader.exe}"
  [ -f "$BL_READER" ] || e2e_fail "no display reader at $BL_READER (build the target e2e_display_reader)"
  command -v python3 >/dev/null || e2e_fail "python3 is not installed"
  command -v import >/dev/null || e2e_fail "ImageMagick's import is not installed"
  # The profile file can only be read with the key the build scrambles with.
  local cache
  cache="$(dirname "$program")/CMakeCache.txt"
  BL_KEY="$(sed -n 's/^AMPELWACHE_SCRAMBLE_KEY:[A-Z]*=//p' "$cache" 2>/dev/null)"
  [[ "$BL_KEY" =~ ^[0-9a-fA-F]{34}$ ]] || e2e_fail "no scramble key in $cache"
  e2e_setup "$program"
  BL_PROFILE="$E2E_TMP/app/Ampelwache.ini"
}

# BL_SHOT_DEPTH: bits a sample of the screenshots; 16 keeps a screen of more
# than 8 bits a channel exact (shots.py rounds it to 8 bits itself).
BL_SHOT_DEPTH=8

bl_shot() {
  local file="$E2E_TMP/$1.ppm"
  timeout 10 import -display "$DISPLAY" -window root -depth "$BL_SHOT_DEPTH" "$file" 2>/dev/null || return 1
  echo "$file"
}

# The screenshot that ended a wait moves out of the way of the next poll; the
# last few stay (a ring of four files), so a caller may still read them.
bl_keep() {
  BL_SEQ=$((BL_SEQ + 1))
  local kept="$E2E_TMP/seen-$((BL_SEQ % 4)).ppm"
  mv "$BL_SHOT" "$kept"
  BL_SHOT="$kept"
}

bl_lamps() {
  "${BL_SHOTS[@]}" lamps "$1" "$BL_ASSETS"
}

bl_display() {
  local out
  if [[ "$BL_READER" == *.exe ]]; then
    out="$("${E2E_WINE_RUN[@]}" --tests "$E2E_WINE_PREFIX" "$BL_READER" "$1" | tr -d '\r')" ||
      e2e_fail "the display reader failed on $1"
  else
    out="$("$BL_READER" "$1")" || e2e_fail "the display reader failed on $1"
  fi
  BL_LABEL1="$(sed -n 1p <<<"$out")"
  BL_LABEL2="$(sed -n 2p <<<"$out")"
}

# bl_wait_lamps REGEX SECS: the first screenshot whose lamps match (extended
# regular expression on bl_lamps's line).
bl_wait_lamps() {
  local want="$1" secs="$2" end
  end=$((SECONDS + secs))
  while :; do
    BL_SHOT="$(bl_shot poll)" || e2e_fail "no screenshot"
    BL_LAMPS="$(bl_lamps "$BL_SHOT")"
    if [[ "$BL_LAMPS" =~ $want ]]; then
      bl_keep
      return 0
    fi
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}

# bl_wait_check SECS CHECK ARGS..: shots.py CHECK SHOT ARGS.. until it holds.
bl_wait_check() {
  local secs="$1" check="$2" end
  shift 2
  end=$((SECONDS + secs))
  while :; do
    BL_SHOT="$(bl_shot poll)" || e2e_fail "no screenshot"
    if "${BL_SHOTS[@]}" "$check" "$BL_SHOT" "$@" >"$E2E_TMP/check.out"; then
      bl_keep
      return 0
    fi
    [ "$SECONDS" -lt "$end" ] || { cat "$E2E_TMP/check.out" >&2; return 1; }
  done
}

# bl_enter NICK CODE: keys count once the title has faded in, so wait for it.
bl_enter() {
  bl_wait_check 10 title "$BL_ASSETS" || e2e_fail "the title did not appear"
  e2e_xdotool type --delay 20 "$1$2" || e2e_fail "xdotool type failed"
  e2e_xdotool key Return || e2e_fail "xdotool key Return failed"
}

# Pedals by keycode: by keysym, a key-up of Control_R releases both Ctrl keys.
bl_pedal() {
  local code
  case "$2" in
    left) code=37 ;;
    right) code=105 ;;
    *) e2e_fail "no pedal $2" ;;
  esac
  e2e_xdotool "key$1" "$code" || e2e_fail "xdotool key$1 $code failed"
}

bl_profile() {
  python3 "$BL_HERE/tools/profile.py" "$BL_PROFILE" "$BL_KEY"
}

bl_quit() {
  e2e_xdotool key Escape || e2e_fail "xdotool key Escape failed"
  e2e_wait_exit "$E2E_PID" 10 || e2e_fail "the program did not end after Escape"
  [ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC after Escape (stderr: $(cat "$E2E_TMP/program.err"))"
}

# The board after the entry: first the red lamp lit (the hold), then dark once
# the board is ready for the first trial, with only the average shown.
bl_wait_ready() {
  bl_wait_lamps "^$BL_LOCKED_LAMPS\$" 10 || e2e_fail "no board with the red lamp lit; lamps: $BL_LAMPS"
  bl_wait_lamps "^$BL_READY_LAMPS\$" 10 || e2e_fail "the red lamp did not go dark; lamps: $BL_LAMPS"
  bl_display "$BL_SHOT"
  [ "$BL_LABEL1" = "<hidden>" ] && [ "$BL_LABEL2" = 999 ] ||
    e2e_fail "the ready board shows '$BL_LABEL1' / '$BL_LABEL2', not nothing / 999"
}

# The player's own account of the average: 999 counted once from the start,
# every error 999, a measured time as the display showed it, a passed hold
# pattern not counted.
BL_TOTAL=999
BL_COUNT=1
BL_OUTCOME=""
BL_LATE=0

# bl_trial N [right|play]: both pedals down, wait for the yellow lamps, then
#   right: release the right pedal whatever the pattern;
#   play:  release the pedal the pattern asks for, or hold both through a
#          hold pattern until the window has run out;
# then release what is still held. Checks the lamps and the display at the
# decision and again once both pedals are up. BL_OUTCOME becomes "Fehler",
# "passed" or the measured time in ms; BL_LATE counts trials that asked for
# the release made but whose window ran out before it got there.
bl_trial() {
  local trial="$1" mode="${2:-right}" lit decided want shown
  local pattern released="" left_up="" right_up=""
  bl_pedal down left
  bl_pedal down right
  # The wait is 100 .. 3500 ms; meanwhile every lamp stays dark.
  bl_wait_lamps "gelb[123]=on" 6 || e2e_fail "trial $trial: no yellow lamp within 6 s; lamps: $BL_LAMPS"
  lit="$BL_LAMPS"
  [[ "$lit" =~ red=dark ]] || e2e_fail "trial $trial: the red lamp is lit with the yellow lamps: $lit"
  case "$lit" in
    *"gelb1=on gelb2=off gelb3=off") pattern=left ;;
    *"gelb1=off gelb2=off gelb3=on") pattern=right ;;
    *) pattern=hold ;;
  esac
  if [[ "$lit" =~ green=off ]]; then
    if [ "$mode" = right ] || [ "$pattern" = right ]; then
      bl_pedal up right
      right_up=1
      released=right
    elif [ "$pattern" = left ]; then
      bl_pedal up left
      left_up=1
      released=left
    fi
    # Held through a hold pattern, the window (999 ms) decides.
    bl_wait_lamps "red=lit|green=on" 3 || e2e_fail "trial $trial: nothing decided the trial ($pattern, released '$released'): $BL_LAMPS"
  fi
  decided="$BL_LAMPS"
  bl_display "$BL_SHOT"
  BL_COUNT=$((BL_COUNT + 1))
  if [[ "$decided" =~ red=lit ]]; then
    [[ "$decided" =~ green=off ]] || e2e_fail "trial $trial: red and green lamps both lit: $decided"
    [ "$BL_LABEL1" = Fehler ] || e2e_fail "trial $trial: red lamp lit, but the display shows '$BL_LABEL1'"
    if [ "$pattern" = hold ] && [ -z "$released" ]; then
      e2e_fail "trial $trial: 'Fehler' for a hold pattern held through: $lit"
    fi
    BL_TOTAL=$((BL_TOTAL + 999))
    BL_OUTCOME=Fehler
    # The asked-for release is an error only when the window ran out first.
    if [ "$pattern" = right ] || { [ "$mode" = play ] && [ "$pattern" = left ]; }; then
      BL_LATE=$((BL_LATE + 1))
    fi
  elif [ "$BL_LABEL1" = "- - -" ]; then
    [ "$pattern" = hold ] || e2e_fail "trial $trial: '- - -' after the pattern $lit"
    BL_COUNT=$((BL_COUNT - 1))
    BL_OUTCOME=passed
  else
    [ "$pattern" != hold ] && [ "$released" = "$pattern" ] ||
      e2e_fail "trial $trial: green lamp after the pattern $lit, released '$released' (display '$BL_LABEL1')"
    [[ "$BL_LABEL1" =~ ^[0-9]+$ ]] && [ "$BL_LABEL1" -le 999 ] ||
      e2e_fail "trial $trial: measured, but the display shows '$BL_LABEL1'"
    BL_TOTAL=$((BL_TOTAL + BL_LABEL1))
    BL_OUTCOME="$BL_LABEL1"
  fi
  want=$((BL_TOTAL / BL_COUNT))
  [ "$BL_LABEL2" = "$want" ] ||
    e2e_fail "trial $trial ($BL_OUTCOME): the average shows '$BL_LABEL2', expected $want"

  # Both pedals up: the board is ready again, the last result stays shown.
  [ -n "$left_up" ] || bl_pedal up left
  [ -n "$right_up" ] || bl_pedal up right
  bl_wait_lamps "^$BL_READY_LAMPS\$" 3 || e2e_fail "trial $trial: not ready after both pedals went up: $BL_LAMPS"
  shown="$BL_LABEL1"
  bl_display "$BL_SHOT"
  [ "$BL_LABEL1" = "$shown" ] && [ "$BL_LABEL2" = "$want" ] ||
    e2e_fail "trial $trial: the ready board shows '$BL_LABEL1' / '$BL_LABEL2', expected '$shown' / $want"
}

# bl_play_measured MIN: trials played as the lamps ask (bl_trial play) until
# at least MIN are done and one of them was measured, at most 12. Sets
# BL_OUTCOMES (each trial's display) and BL_AVERAGE (the average then).
bl_play_measured() {
  local min="$1" trial measured=""
  BL_OUTCOMES=()
  for trial in $(seq 1 12); do
    bl_trial "$trial" play
    BL_OUTCOMES+=("$BL_OUTCOME")
    [[ "$BL_OUTCOME" =~ ^[0-9]+$ ]] && measured=1
    [ -n "$measured" ] && [ "$trial" -ge "$min" ] && break
  done
  [ -n "$measured" ] || e2e_fail "no trial was measured in 12 trials ($BL_LATE ran out of time): ${BL_OUTCOMES[*]}"
  BL_AVERAGE=$((BL_TOTAL / BL_COUNT))
}

# bl_record_killed FILE ARG: a run with --record ARG (FILE as the program is
# told it), three trials played as the lamps ask, then the program killed with
# SIGKILL in the wait of a fourth. The record must hold the header and exactly
# the three decided trials, each line whole, each showing what the screen
# showed. Sets BL_SHOWN (the display of each).
bl_record_killed() {
  local record="$1" arg="$2" trial averages=()
  BL_SHOWN=()
  e2e_launch --record "$arg"
  e2e_find_window Ampelwache 20 >/dev/null ||
    e2e_fail "no window named Ampelwache (stderr: $(cat "$E2E_TMP/program.err"))"
  bl_enter KL,UE 12345
  bl_wait_ready
  for trial in 1 2 3; do
    bl_trial "$trial" play
    case "$BL_OUTCOME" in
      passed) BL_SHOWN+=("- - -") ;;
      *) BL_SHOWN+=("$BL_OUTCOME") ;;
    esac
    averages+=("$BL_LABEL2")
  done
  # A fourth trial is armed and waits for its lamps when the program dies.
  bl_pedal down left
  bl_pedal down right
  sleep 0.05
  kill -KILL "$E2E_PID"
  e2e_wait_exit "$E2E_PID" 5
  [ -f "$record" ] || e2e_fail "no record file at $record: $(ls "$(dirname "$record")")"
  python3 "$BL_HERE/tools/record_check.py" "$record" KL,UE "${BL_SHOWN[@]}" "${averages[@]}" ||
    e2e_fail "the record does not match the screen"
}

# bl_record_played NICK FILE: a run with --record FILE, played as the lamps
# ask until two trials are done and one was measured, ended with Escape.
bl_record_played() {
  e2e_launch --record "$2"
  e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
  bl_enter "$1" 12345
  bl_wait_ready
  bl_play_measured 2
  bl_quit
}

# bl_onsets FILE KIND: the record's onset column, right after the average,
# says KIND for every trial but an early one (its lamps never came).
bl_onsets() {
  python3 - "$1" "$2" <<'PY' || e2e_fail "the record's onsets are not all '$2'"
import csv, io, sys
rows = list(csv.reader(io.StringIO(open(sys.argv[1], "rb").read().decode("utf-8"), newline="")))
kind, header = sys.argv[2], rows[0]
assert header[header.index("average") + 1] == "onset", header
rows = [dict(zip(header, r)) for r in rows[1:]]
assert rows, "no trial recorded"
for r in rows:
    want = "" if r["outcome"] == "early" else kind
    assert r["onset"] == want, f"trial {r['trial']} ({r['outcome']}): onset {r['onset']!r}, expected {want!r}"
print("record:", [(r["outcome"], r["onset"]) for r in rows])
PY
}
