#!/usr/bin/env bash
# Writers of both builds on one INI file at once, through the toolkit's
# IniFile (e2e/tools/ini_writer.cpp built for Linux and for Windows):
# - two Linux and two Windows (Wine) writers, 120 saves each, into a file of
#   300 entries: no entry of any of them, nor of the file before, is lost;
# - writers of both builds killed in the middle of their saves, again and
#   again: the file is whole, and after the next save of each build none of
#   the saves' temporaries is left, while foreign files beside it are as
#   they were.
#
# usage: test_shared_writers.sh Ampelwache.exe
#   E2E_INI_WRITER: the Windows writer, E2E_LINUX_INI_WRITER: the Linux one
. "$(dirname "$0")/../lib.sh"

windows_writer="${E2E_INI_WRITER:?the Windows INI writer}"
linux_writer="${E2E_LINUX_INI_WRITER:?the Linux INI writer (build the Linux tests first)}"
[ -x "$linux_writer" ] || e2e_fail "no Linux INI writer at $linux_writer"
[ -f "$windows_writer" ] || e2e_fail "no Windows INI writer at $windows_writer"
e2e_init
prefix="${E2E_WINEPREFIX:-$(cd "$(dirname "$1")" && pwd)/wine-prefix}"
wine_run=(bash "$(dirname "$0")/../../cmake/wine-run.sh" "$prefix")
"${wine_run[@]}"  # the prefix and its server, before the clock matters

profile="$E2E_TMP/Ampelwache.ini"
windows_profile="Z:${profile//\//\\}"  # the same file, as the Windows program names it
keys=120

# Started straight, not through a function, so that $! is the writer itself
# (wine-run.sh ends in exec, and so does wine).
linux=("$linux_writer")
windows=("${wine_run[@]}" "$windows_writer")

{
  printf '[old]\r\n'
  for i in $(seq 0 299); do printf 'key%d=v%d\r\n' "$i" "$i"; done
} >"$profile"

# --- four writers at once ---
pids=()
"${linux[@]}" write "$profile" lin0 "$keys" & pids+=("$!")
"${windows[@]}" write "$windows_profile" win0 "$keys" & pids+=("$!")
"${linux[@]}" write "$profile" lin1 "$keys" & pids+=("$!")
"${windows[@]}" write "$windows_profile" win1 "$keys" & pids+=("$!")
E2E_PIDS+=("${pids[@]}")
for pid in "${pids[@]}"; do wait "$pid" || e2e_fail "a writer's save was refused (exit $?)"; done
for section in old:300 lin0:$keys lin1:$keys win0:$keys win1:$keys; do
  missing="$("${linux[@]}" check "$profile" "${section%%:*}" "${section##*:}")"
  [ "$missing" = 0 ] || e2e_fail "$missing entries of [${section%%:*}] were lost"
done
missing="$("${windows[@]}" check "$windows_profile" win1 "$keys" | tr -d '\r')"
[ "$missing" = 0 ] || e2e_fail "the Windows build reads $missing entries of [win1] wrong"
echo "PASS 4 x $keys saves of both builds at once, none lost"

# --- writers killed mid-save ---
foreign=("Ampelwache.ini.A1b2C3" "Ampelwache.ini.save-ABCDEFG.tmp" "Other.ini.save-ABCDEFGH.tmp")
for name in "${foreign[@]}"; do printf 'not ours: %s' "$name" >"$E2E_TMP/$name"; done
# One left as a writer of an earlier run would leave it.
cp "$profile" "$E2E_TMP/Ampelwache.ini.save-Zz09Yy87.tmp"
ours='^Ampelwache\.ini\.save-[A-Za-z0-9]\{8\}\.tmp$'
left_by_kills=0
for round in 1 2 3 4 5 6 7 8 9; do
  # Each build alone, and both at once: a Windows writer that waits for the
  # Linux build's lock retries only every 100 ms (Wine polls a lock held by
  # a Unix process), so beside a Linux writer saving without a pause it
  # seldom gets in.
  pids=()
  if [ $((round % 3)) != 2 ]; then "${linux[@]}" write "$profile" killed_linux 100000 & pids+=("$!"); fi
  if [ $((round % 3)) != 1 ]; then "${windows[@]}" write "$windows_profile" killed_windows 100000 & pids+=("$!"); fi
  E2E_PIDS+=("${pids[@]}")
  # Long enough for Wine to start and save a few times, at a random moment.
  sleep "$((RANDOM % 2 + 1)).$((RANDOM % 10))"
  kill -KILL "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  missing="$("${linux[@]}" check "$profile" old 300)"
  [ "$missing" = 0 ] || e2e_fail "round $round: the file is torn ($missing entries of [old] gone)"
  left_by_kills=$((left_by_kills + $(cd "$E2E_TMP" && ls -a | grep -c "$ours" || true)))
done
# The writers were killed while saving, not before: each build got saves in.
saved_linux=$((100000 - $("${linux[@]}" check "$profile" killed_linux 100000)))
saved_windows=$((100000 - $("${linux[@]}" check "$profile" killed_windows 100000)))
[ "$saved_linux" -gt 0 ] && [ "$saved_windows" -gt 0 ] ||
  e2e_fail "a build made no save before its kill (Linux $saved_linux, Windows $saved_windows)"
"${windows[@]}" write "$windows_profile" after 1 || e2e_fail "the Windows build's save after the kills was refused"
"${linux[@]}" write "$profile" after 1 || e2e_fail "the Linux build's save after the kills was refused"
left="$(cd "$E2E_TMP" && ls -a | grep "$ours" || true)"
[ -z "$left" ] || e2e_fail "temporaries left after the next saves: $left"
for name in "${foreign[@]}"; do
  [ "$(cat "$E2E_TMP/$name")" = "not ours: $name" ] || e2e_fail "the foreign file $name was touched"
done
missing="$("${linux[@]}" check "$profile" after 1)$("${linux[@]}" check "$profile" old 300)"
[ "$missing" = 00 ] || e2e_fail "the saves after the kills lost entries"
echo "PASS writers killed mid-save (Linux $saved_linux and Windows $saved_windows saves made): $left_by_kills temporaries seen after the kills, all removed by the next saves, foreign files kept"
