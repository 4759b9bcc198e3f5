#!/usr/bin/env bash
# The frames go into the X Present pixmaps through shared memory where the
# server can attach this client's segment, and over the socket where it has
# no MIT-SHM or refuses the segment (a client over TCP, as from another
# machine); the pixels arrive the same either way, frames of any area (whole
# or in bands) show on the screen as composed, and the program shows its
# picture without MIT-SHM.
#
# usage: test_pixmap_upload.sh PROGRAM
. "$(dirname "$0")/lib.sh"

e2e_setup "$1"
check="${E2E_PIXMAP_UPLOAD_CHECK:-$(dirname "$1")/e2e/tools/e2e_pixmap_upload_check}"
[ -x "$check" ] || e2e_fail "no upload check at $check (build the target e2e_pixmap_upload_check)"
frames="${E2E_PRESENT_FRAMES_CHECK:-$(dirname "$1")/e2e/tools/e2e_present_frames_check}"
[ -x "$frames" ] || e2e_fail "no frames check at $frames (build the target e2e_present_frames_check)"

# Frames of different areas, whole and in bands, through the program's
# presenter: the screen read back after each.
run_frames() {
  "$frames" >"$E2E_TMP/frames.out" 2>&1 || e2e_fail "$DISPLAY: $(cat "$E2E_TMP/frames.out")"
  grep -q "^presenter: X Present" "$E2E_TMP/frames.out" || e2e_fail "not through X Present: $(cat "$E2E_TMP/frames.out")"
  cat "$E2E_TMP/frames.out"
}

run_check() {
  local want="$1"
  "$check" "$want" >"$E2E_TMP/check.out" 2>&1 || e2e_fail "$DISPLAY: $(cat "$E2E_TMP/check.out")"
  cat "$E2E_TMP/check.out"
}

e2e_start_xvfb 1024x768x24
run_check shared
run_frames

e2e_start_xvfb 1024x768x24 -extension MIT-SHM
run_check socket
run_frames
e2e_launch
id="$(e2e_find_window Ampelwache 10)" || e2e_fail "no window named Ampelwache without MIT-SHM"
e2e_wait_painted "$id" || e2e_fail "the window shows no picture without MIT-SHM"

e2e_start_xvfb 1024x768x24 -listen tcp
local_display="$DISPLAY"
DISPLAY="127.0.0.1$local_display" run_check socket
echo "PASS: shared memory where the server takes it, the socket where it has none or refuses it"
