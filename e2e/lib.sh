# Helpers for the end-to-end tests: the real program under its own Xvfb,
# driven by real X key events (XTest through xdotool), seen through
# screenshots and the X server's window tree.
#
# Source it, then call e2e_setup PROGRAM. Every wait is bounded; every process
# started here is ended by the exit trap, also when a test fails.
#
#   e2e_init                       temp dir, private runtime dir, cleanup at exit
#   e2e_setup PROGRAM              e2e_init and a copy of the program
#   e2e_start_xvfb [WxHxDEPTH [XVFB-ARGS...]]  an Xvfb on a free display; exports DISPLAY
#   e2e_start_icewm                icewm with its taskbar on that display, once it is up
#   e2e_launch [ARGS...]           starts the copy with ARGS; sets E2E_PID (its pid)
#   e2e_find_window NAME [SECS]    prints the id of a window of that name
#   e2e_geometry ID                prints WxH+X+Y of a window
#   e2e_wait_exit PID [SECS]       waits for the end; sets E2E_RC (exit code)
#   e2e_running PID                true while the process runs
#   e2e_screenshot FILE [ID]       the root window (or a window) to a picture file
#   e2e_pixel FILE X Y             prints a pixel as RRGGBB
#   e2e_colours FILE               how many distinct colours a picture has
#   e2e_wait_painted ID            waits until the window shows a picture
#   e2e_wait_for CMD...            retries CMD for up to 5 seconds
#   e2e_xdotool ARGS...            xdotool ARGS on the display, bounded
#   e2e_fail MESSAGE               prints and exits 1

set -u

E2E_PIDS=()
E2E_TMP=""
E2E_RC=""
E2E_PID=""
E2E_LAUNCH=()
E2E_WINE_RUN=()
E2E_WINE_PREFIX=""

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    # Give each a moment, then make sure.
    for _ in $(seq 1 20); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$E2E_TMP" ] && [ -d "$E2E_TMP" ]; then
    rm -rf "$E2E_TMP"
  fi
}

# e2e_init: a private directory for this run, cleaned up at exit, with a
# private runtime directory. Runs may go side by side: the single-instance
# claim is per display, and each run has its own Xvfb.
e2e_init() {
  command -v Xvfb >/dev/null || e2e_fail "Xvfb is not installed"
  command -v xdotool >/dev/null || e2e_fail "xdotool is not installed"
  E2E_TMP="$(mktemp -d /tmp/ampelwache-e2e.XXXXXX)"
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM
  mkdir -p "$E2E_TMP/run" "$E2E_TMP/app"
  chmod 700 "$E2E_TMP/run"
  export XDG_RUNTIME_DIR="$E2E_TMP/run"
  # No sound card here: keep SDL from looking for one.
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
}

# e2e_setup PROGRAM: e2e_init, and a copy of the program to run (its profile
# file lives beside it, so each test starts with none).
# A Windows build (PROGRAM.exe) runs under Wine, in the prefix E2E_WINEPREFIX
# (default: the one of its build directory), started by cmake/wine-run.sh
# (E2E_WINE_RUN, for the tests' own Windows tools).
e2e_setup() {
  local program="$1"
  [ -f "$program" ] || e2e_fail "no program at $program"
  e2e_init
  if [[ "$program" == *.exe ]]; then
    cp "$program" "$E2E_TMP/app/Ampelwache.exe"
    E2E_PROGRAM="$E2E_TMP/app/Ampelwache.exe"
    E2E_WINE_RUN=(bash "$(dirname "${BASH_SOURCE[0]}")/../cmake/wine-run.sh")
    E2E_WINE_PREFIX="${E2E_WINEPREFIX:-$(cd "$(dirname "$program")" && pwd)/wine-prefix}"
    E2E_LAUNCH=("${E2E_WINE_RUN[@]}" "$E2E_WINE_PREFIX" "$E2E_PROGRAM")
  else
    [ -x "$program" ] || e2e_fail "no program at $program"
    cp "$program" "$E2E_TMP/app/ampelwache"
    E2E_PROGRAM="$E2E_TMP/app/ampelwache"
    E2E_LAUNCH=("$E2E_PROGRAM")
  fi
}

# e2e_start_xvfb [WxHxDEPTH]: Xvfb picks a free display itself and writes its
# number to us when it is ready to take clients.
e2e_start_xvfb() {
  local geometry="${1:-1024x768x24}"
  shift || true
  # Wine keeps the screen it first saw for as long as its server runs: a new
  # display needs a new server (the Wine tests run one at a time).
  if [[ "${E2E_PROGRAM:-}" == *.exe ]]; then
    WINEPREFIX="$E2E_WINE_PREFIX" wineserver -k 2>/dev/null || true
    WINEPREFIX="$E2E_WINE_PREFIX" wineserver -w 2>/dev/null || true
  fi
  local fifo="$E2E_TMP/displayfd"
  : >"$fifo"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset "$@" 3>"$fifo" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=("$!")
  local n=""
  for _ in $(seq 1 100); do
    n="$(tr -dc '0-9' <"$fifo")"
    [ -n "$n" ] && break
    sleep 0.05
  done
  [ -n "$n" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$n"
  # It said it is ready; check that it answers.
  for _ in $(seq 1 50); do
    xwininfo -root >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  e2e_fail "Xvfb on $DISPLAY does not answer"
}

# e2e_start_icewm: a window manager with a panel (icewm's taskbar along the
# bottom), with its default settings (a private HOME); returns once it
# manages the screen and its taskbar is shown.
e2e_start_icewm() {
  command -v icewm >/dev/null || e2e_fail "icewm is not installed"
  mkdir -p "$E2E_TMP/home"
  HOME="$E2E_TMP/home" icewm >"$E2E_TMP/icewm.log" 2>&1 &
  E2E_PIDS+=("$!")
  for _ in $(seq 1 200); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
      xwininfo -root -tree 2>/dev/null | grep -q '"TaskBar"'; then
      # Give the taskbar the moment it takes to paint.
      sleep 0.5
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "icewm did not start: $(cat "$E2E_TMP/icewm.log")"
}

e2e_launch() {
  "${E2E_LAUNCH[@]}" "$@" >>"$E2E_TMP/program.out" 2>>"$E2E_TMP/program.err" &
  E2E_PID="$!"
  E2E_PIDS+=("$E2E_PID")
}

e2e_running() {
  kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" != "Z" ]
}

# e2e_wait_exit PID [SECS]: E2E_RC is the exit code, or "timeout".
e2e_wait_exit() {
  local pid="$1" secs="${2:-5}"
  local steps=$((secs * 20))
  E2E_RC="timeout"
  for _ in $(seq 1 "$steps"); do
    if ! e2e_running "$pid"; then
      wait "$pid" 2>/dev/null
      E2E_RC="$?"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# e2e_find_window NAME [SECS]: the id of the first top-level window whose
# name is exactly NAME (a window manager may be absent: the tree is searched).
e2e_find_window() {
  local name="$1" secs="${2:-5}"
  local steps=$((secs * 20)) id=""
  for _ in $(seq 1 "$steps"); do
    id="$(xwininfo -root -tree 2>/dev/null | awk -v q="\"$name\"" 'index($0, q) { print $1; exit }')"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# e2e_geometry ID: WxH+X+Y of the window, in root coordinates.
e2e_geometry() {
  local info w h x y
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  w="$(awk '/^ *Width:/ { print $2 }' <<<"$info")"
  h="$(awk '/^ *Height:/ { print $2 }' <<<"$info")"
  x="$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")"
  y="$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")"
  echo "${w}x${h}+${x}+${y}"
}

# e2e_screenshot FILE [ID]: the screen, or one window, as ImageMagick reads it.
e2e_screenshot() {
  local file="$1" id="${2:-root}"
  timeout 10 import -display "$DISPLAY" -window "$id" "$file" 2>/dev/null
}

# e2e_pixel FILE X Y: the pixel as six hex digits RRGGBB.
e2e_pixel() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6
}

e2e_xdotool() {
  timeout 5 xdotool "$@" >/dev/null 2>&1
}

# e2e_wait_for CMD...: retries a command for up to 5 seconds.
e2e_wait_for() {
  for _ in $(seq 1 100); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# e2e_colours FILE: how many distinct colours a picture has (1 for a blank).
e2e_colours() {
  identify -format "%k" "$1" 2>/dev/null
}

# e2e_wait_painted ID: waits (bounded) until the window shows more than a
# blank, i.e. the program has presented its first picture.
e2e_wait_painted() {
  local id="$1" n=""
  for _ in $(seq 1 100); do
    if e2e_screenshot "$E2E_TMP/painted.png" "$id"; then
      n="$(e2e_colours "$E2E_TMP/painted.png")"
      [ -n "$n" ] && [ "$n" -gt 16 ] && return 0
    fi
    sleep 0.05
  done
  return 1
}
