#!/usr/bin/env bash
# The X server dies in the test phase: the run ends as with Escape. After
# trials (at least two, one of them measured) the Xvfb is killed; the program
# must end within 5 s with a non-zero exit code and one line on standard
# error saying the display was lost, and the profile must hold what Escape
# would have saved: the registration and the run's average in row 0 of the
# best list.
#
# usage: test_display_lost.sh PROGRAM
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/board_lib.sh"

bl_setup "$1"
e2e_start_xvfb 1024x768x24
xvfb="${E2E_PIDS[-1]}"

e2e_launch
e2e_find_window Ampelwache 10 >/dev/null || e2e_fail "no window named Ampelwache"
bl_enter ZORRO 12345
bl_wait_ready

bl_play_measured 2
outcomes=("${BL_OUTCOMES[@]}")
average="$BL_AVERAGE"

kill -KILL "$xvfb"
e2e_wait_exit "$E2E_PID" 5 || e2e_fail "the program still runs 5 s after the X server died"
[ "$E2E_RC" != 0 ] || e2e_fail "exit code 0 after the display was lost"
err="$(cat "$E2E_TMP/program.err")"
[ "$(wc -l <<<"$err")" = 1 ] && grep -q "^Ampelwache: die Verbindung zum Bildschirm ist verloren" <<<"$err" ||
  e2e_fail "standard error is not one line saying the display was lost:
$err"

today="$(date +%d.%m.%Y)"
listing="$(bl_profile)" || e2e_fail "the profile file is not INI text"
expected="$(printf 'registry\tZORRO\t12345\n'
  printf 'time\t0\t%03d\n' "$average"
  printf 'name\t0\t%s  ZORRO\n' "$today"
  for row in $(seq 1 9); do
    printf 'time\t%d\t\n' "$row"
    printf 'name\t%d\t01.01.2005  ZEM\\xa0\\xa0\n' "$row"
  done)"
[ "$(sort <<<"$listing")" = "$(sort <<<"$expected")" ] || e2e_fail "the profile decodes to
$listing
expected
$expected"
echo "PASS: trials ${outcomes[*]}, average $average saved, exit code $E2E_RC, stderr: $err"
