#!/usr/bin/env bash
# The Windows program's command line: refused options and --help answer in
# a box (a program with a window has no console), and --record FILE, to a
# path with umlauts, records three trials played with real Ctrl key events
# before the program is killed in the wait of a fourth. Every record line
# must show what the screen showed.
#
# usage: test_record.sh Ampelwache.exe
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../board_lib.sh"

bl_setup "$1"
tool="${E2E_BOX_TEXT_TOOL:?the box text tool}"
# Wine takes the command line's bytes in the locale's character set.
export LC_ALL=C.UTF-8
e2e_start_xvfb 1024x768x24

# box_of CODE ARGS...: starts the program with ARGS, reads its box into BOX,
# closes it with Enter and expects the exit code CODE.
box_of() {
  local code="$1"
  shift
  e2e_launch "$@"
  BOX="$("${E2E_WINE_RUN[@]}" "$E2E_WINE_PREFIX" "$tool" Ampelwache 20 2>/dev/null)" ||
    e2e_fail "options '$*': no box"
  xwininfo -root -tree | grep -q '"Ampelwache": .* 1024x768+0+0' && e2e_fail "options '$*' opened the board window"
  # The box may exist before Wine has given it the keyboard (a loaded
  # machine): an Enter that went nowhere is given again.
  local tries
  for tries in 1 2 3 4 5; do
    e2e_xdotool key Return
    e2e_wait_exit "$E2E_PID" 2 && break
  done
  [ "$E2E_RC" != timeout ] || e2e_fail "options '$*': the program did not end after Enter"
  [ "$E2E_RC" = "$code" ] || e2e_fail "options '$*': exit code $E2E_RC, expected $code"
}
usage="Aufruf: ampelwache [--record DATEI]"
box_of 2 --fast
[ "$BOX" = "unbekannte Option: --fast
$usage" ] || e2e_fail "--fast: the box says: $BOX"
box_of 0 --help
[ "$BOX" = "$usage" ] || e2e_fail "--help: the box says: $BOX"
box_of 2 --record 'Z:\no\such\folder\r.csv'
[[ "$BOX" == *'Z:\no\such\folder\r.csv'* ]] || e2e_fail "a record that cannot be written: the box says: $BOX"

record="$E2E_TMP/Prüfung ä.csv"
bl_record_killed "$record" "Z:${record//\//\\}"
echo "PASS: record of ${BL_SHOWN[*]} matches the screen (Windows)"
