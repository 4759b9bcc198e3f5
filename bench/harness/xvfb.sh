# Shell helpers of the harness run scripts: an Xvfb of a given size on a
# free display, and a private directory for the program's files. Source it;
# call bench_setup first. Every wait is bounded; the exit trap ends the X
# server this script started and removes the directory.

BENCH_XVFB_PID=""
BENCH_TMP=""

bench_cleanup() {
  bench_xvfb_stop
  if [ -n "$BENCH_TMP" ] && [ -d "$BENCH_TMP" ]; then rm -rf "$BENCH_TMP"; fi
}

# bench_setup: the private directory (BENCH_TMP) with a runtime directory
# for the single-instance lock, and the traps.
bench_setup() {
  BENCH_TMP="$(mktemp -d /tmp/ampelwache-bench.XXXXXX)"
  trap bench_cleanup EXIT
  trap 'exit 1' INT TERM
  mkdir -p "$BENCH_TMP/run"
  chmod 700 "$BENCH_TMP/run"
  export XDG_RUNTIME_DIR="$BENCH_TMP/run"
  # No sound card here: SDL's dummy audio keeps the beep from searching.
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
}

# bench_xvfb_start WxH: starts Xvfb (24 bits) on a display it picks itself
# and exports DISPLAY once the server answers.
bench_xvfb_start() {
  local size="$1" fifo="$BENCH_TMP/displayfd.$$"
  : >"$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" \
    >"$BENCH_TMP/xvfb.log" 2>&1 &
  BENCH_XVFB_PID="$!"
  local n="" i
  for i in $(seq 1 100); do
    n="$(tr -dc '0-9' <"$fifo")"
    [ -n "$n" ] && break
    sleep 0.05
  done
  if [ -z "$n" ]; then
    echo "Xvfb did not start: $(cat "$BENCH_TMP/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$n"
  for i in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "Xvfb on $DISPLAY does not answer" >&2
  return 1
}

bench_xvfb_stop() {
  [ -n "$BENCH_XVFB_PID" ] || return 0
  kill -TERM "$BENCH_XVFB_PID" 2>/dev/null || true
  local i
  for i in $(seq 1 40); do
    kill -0 "$BENCH_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$BENCH_XVFB_PID" 2>/dev/null || true
  wait "$BENCH_XVFB_PID" 2>/dev/null || true
  BENCH_XVFB_PID=""
}

# bench_build ROOT BUILD TARGET...: configures and builds the harness targets.
bench_build() {
  local root="$1" build="$2"
  shift 2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMPELWACHE_BENCH=ON \
    -DAMPELWACHE_SDL=ON -DAMPELWACHE_TESTS=OFF -DAMPELWACHE_ASSET_TOOL=OFF >"$BENCH_TMP/cmake.log" 2>&1 ||
    { cat "$BENCH_TMP/cmake.log" >&2; return 1; }
  cmake --build "$build" --target "$@" -j6 >"$BENCH_TMP/build.log" 2>&1 ||
    { tail -40 "$BENCH_TMP/build.log" >&2; return 1; }
}
