#!/usr/bin/env bash
# One profile file for both builds. The Linux program and the Windows program
# each register ZORRO with the code 12345 in a fresh directory and end: the two
# files are byte for byte the same. Then each reads the other's file (the
# Windows one with LF line ends, the Linux one with CR LF): the code 54321 is
# refused as registered to another code (the exists message), 12345 accepted.
#
# usage: test_shared_profile.sh Ampelwache.exe   (E2E_LINUX_PROGRAM: the Linux build)
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../board_lib.sh"

linux="${E2E_LINUX_PROGRAM:?the Linux program (build it first)}"
[ -x "$linux" ] || e2e_fail "no Linux program at $linux"
bl_setup "$1"
windows_launch=("${E2E_LAUNCH[@]}")
mkdir -p "$E2E_TMP/linux"
cp "$linux" "$E2E_TMP/linux/ampelwache"
linux_launch=("$E2E_TMP/linux/ampelwache")
e2e_start_xvfb 1024x768x24
exis_x=$(((1024 - 516) / 2))

# run_build NAME ENTRIES...: starts that build, makes each entry "NICK CODE
# refused|accepted" in turn, and ends it with Escape.
run_build() {
  local name="$1"
  shift
  if [ "$name" = windows ]; then E2E_LAUNCH=("${windows_launch[@]}"); else E2E_LAUNCH=("${linux_launch[@]}"); fi
  e2e_launch
  e2e_find_window Ampelwache 20 >/dev/null || e2e_fail "$name: no window named Ampelwache"
  local entry nick code outcome
  for entry in "$@"; do
    read -r nick code outcome <<<"$entry"
    bl_enter "$nick" "$code"
    if [ "$outcome" = refused ]; then
      bl_wait_check 5 picture "$BL_ASSETS" exis.bmp "$exis_x" 100 || e2e_fail "$name: $nick $code was not refused"
    else
      bl_wait_lamps "^$BL_READY_LAMPS\$" 15 || e2e_fail "$name: $nick $code did not reach the board: $BL_LAMPS"
    fi
  done
  bl_quit
}

# --- each build writes a fresh file ---
run_build linux "ZORRO 12345 accepted"
mv "$E2E_TMP/linux/Ampelwache.ini" "$E2E_TMP/linux.ini" || e2e_fail "the Linux program wrote no profile"
run_build windows "ZORRO 12345 accepted"
mv "$BL_PROFILE" "$E2E_TMP/windows.ini" || e2e_fail "the Windows program wrote no profile"
cmp "$E2E_TMP/linux.ini" "$E2E_TMP/windows.ini" ||
  e2e_fail "the two builds wrote different files:$(printf '\n'; od -c "$E2E_TMP/linux.ini" | head; echo ---; od -c "$E2E_TMP/windows.ini" | head)"
grep -q $'\r$' "$E2E_TMP/windows.ini" || e2e_fail "a new profile has no CR LF line ends"

# --- and reads the other's ---
tr -d '\r' <"$E2E_TMP/linux.ini" >"$BL_PROFILE"
run_build windows "ZORRO 54321 refused" "ZORRO 12345 accepted"
cp "$E2E_TMP/windows.ini" "$E2E_TMP/linux/Ampelwache.ini"
run_build linux "ZORRO 54321 refused" "ZORRO 12345 accepted"
echo "PASS one profile for both builds"
