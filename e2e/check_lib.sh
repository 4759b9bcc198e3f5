# Helpers for the tests of ampelwache-check, on top of lib.sh: the Linux build
# as it is, the Windows one (.exe) under Wine. Source lib.sh first, then this.
#
#   ck_setup PROGRAM        e2e_init and a copy of the check; CK_OUT, CK_ERR
#   ck_beside PROGRAM       instead: the Linux check built beside PROGRAM, where it is
#   ck_run ARGS...          runs it (bounded); sets RC, output in CK_OUT, CK_ERR
#   ck_start ARGS...        starts it in the background; sets CK_PID
#   ck_usage_answers BAD..  --help prints the usage; each BAD (one word list) is refused with it
#   ck_judge_run TRIALS     a whole run: full-screen window, the figures, the verdict
#   ck_alone                nothing but the check in its folder
#   ck_start_long           a run of 2000 trials, its window up; sets CK_PID
#   ck_escape_ends          Escape ends that run: no verdict, exit code 2
#   ck_unfit ROW VERDICT    a short run judged not fit: the display row says ROW after
#                           "gebunden: nein, ", the verdict VERDICT after "nicht an den
#                           Bildwechsel gebunden: " (both grep regular expressions)
#
# Under Wine the output's CR LF line ends are made LF, and every wait is
# longer (a Windows start is slower there).

CK_USAGE='Aufruf: ampelwache-check \[--trials N\]'

# ck_setup PROGRAM: the check copied into a folder of its own, so ck_alone
# sees what it leaves there.
ck_setup() {
  local program="$1"
  [ -f "$program" ] || e2e_fail "no program at $program"
  e2e_init
  CK_OUT="$E2E_TMP/check.out"
  CK_ERR="$E2E_TMP/check.err"
  if [[ "$program" == *.exe ]]; then
    CK_NAME=ampelwache-check.exe
    cp "$program" "$E2E_TMP/app/$CK_NAME"
    E2E_PROGRAM="$E2E_TMP/app/$CK_NAME"
    E2E_WINE_PREFIX="${E2E_WINEPREFIX:-$(cd "$(dirname "$program")" && pwd)/wine-prefix}"
    CK_RUN=(bash "$(dirname "${BASH_SOURCE[0]}")/../cmake/wine-run.sh" "$E2E_WINE_PREFIX" "$E2E_PROGRAM")
    CK_WINDOW_SECS=20 CK_RUN_SECS=90 CK_END_SECS=20 CK_SETTLE=1
  else
    [ -x "$program" ] || e2e_fail "no program at $program"
    CK_NAME=ampelwache-check
    cp "$program" "$E2E_TMP/app/$CK_NAME"
    CK_RUN=("$E2E_TMP/app/$CK_NAME")
    CK_WINDOW_SECS=10 CK_RUN_SECS=60 CK_END_SECS=10 CK_SETTLE=0.5
  fi
}

ck_beside() {
  local checker
  checker="$(dirname "$1")/ampelwache-check"
  [ -x "$checker" ] || e2e_fail "no ampelwache-check beside the program"
  CK_OUT="$E2E_TMP/check.out"
  CK_ERR="$E2E_TMP/check.err"
  CK_NAME=ampelwache-check
  CK_RUN=("$checker")
  CK_WINDOW_SECS=10 CK_RUN_SECS=60 CK_END_SECS=10 CK_SETTLE=0.5
}

ck_lf() {
  [ "$CK_NAME" = ampelwache-check ] && return 0
  local f
  for f in "$CK_OUT" "$CK_ERR"; do
    tr -d '\r' <"$f" >"$f.lf" && mv "$f.lf" "$f"
  done
}

ck_run() {
  RC=0
  timeout "$CK_RUN_SECS" "${CK_RUN[@]}" "$@" >"$CK_OUT" 2>"$CK_ERR" || RC=$?
  ck_lf
}

ck_start() {
  "${CK_RUN[@]}" "$@" >"$CK_OUT" 2>"$CK_ERR" &
  CK_PID="$!"
  E2E_PIDS+=("$CK_PID")
}

# The command line is decided before any display is looked at: a refused one
# prints nothing but the usage, on stderr.
ck_usage_answers() {
  local bad
  ck_run --help
  [ "$RC" = 0 ] || e2e_fail "--help: exit code $RC"
  grep -qx "$CK_USAGE" "$CK_OUT" || e2e_fail "--help: no usage line: $(cat "$CK_OUT")"
  for bad in "$@"; do
    # shellcheck disable=SC2086
    ck_run $bad
    [ "$RC" = 2 ] || e2e_fail "'$bad': exit code $RC, not 2"
    grep -qx "$CK_USAGE" "$CK_ERR" || e2e_fail "'$bad': no usage line: $(cat "$CK_ERR")"
    [ ! -s "$CK_OUT" ] || e2e_fail "'$bad': printed $(cat "$CK_OUT")"
  done
}

# ck_judge_run TRIALS: the run's window covers the screen (1024 x 768); it
# prints four rows of three ordered figures and a provisional verdict (fewer
# trials than a p99 needs) that its exit code and the rows over their bounds
# agree with, and ends in that verdict or, where not fit, in what to change.
# The figures themselves are not judged: they depend on the machine. The
# output stays in CK_OUT for the caller's own lines.
ck_judge_run() {
  local trials="$1" id row label bound line figures median p90 p99 judged verdict closing over=()
  ck_start --trials "$trials"
  id="$(e2e_find_window Ampelwache-Check "$CK_WINDOW_SECS")" || e2e_fail "no window of the check: $(cat "$CK_ERR")"
  [ "$(e2e_geometry "$id")" = "1024x768+0+0" ] || e2e_fail "the window is not full screen: $(e2e_geometry "$id")"
  e2e_wait_exit "$CK_PID" "$CK_RUN_SECS" || e2e_fail "--trials $trials did not end within $CK_RUN_SECS s"
  RC="$E2E_RC"
  ck_lf
  cat "$CK_OUT"
  [ "$RC" = 0 ] || [ "$RC" = 1 ] || e2e_fail "exit code $RC: $(cat "$CK_ERR")"
  # Each row: its label, then exactly three figures; the bound its p99 has.
  for row in "Taste -> Stempel|2" "Timer-Verspätung|2" "Bild -> Pixel|2" "Zähler-Auflösung|0.001"; do
    label="${row%|*}"
    bound="${row#*|}"
    line="$(grep -F -- "$label " "$CK_OUT")" || e2e_fail "no row '$label'"
    [ "$(grep -cF -- "$label " "$CK_OUT")" = 1 ] || e2e_fail "more than one row '$label'"
    figures="${line#"$label"}"
    [[ "$figures" =~ ^\ +[0-9]+\.[0-9]+\ +[0-9]+\.[0-9]+\ +[0-9]+\.[0-9]+$ ]] ||
      e2e_fail "row '$label' is not three figures: '$figures'"
    read -r median p90 p99 <<<"$figures"
    awk -v a="$median" -v b="$p90" -v c="$p99" 'BEGIN { exit !(a <= b && b <= c) }' ||
      e2e_fail "row '$label': median, p90, p99 out of order: $figures"
    if awk -v p="$p99" -v m="$bound" 'BEGIN { exit !(p > m) }'; then over+=("$label"); fi
  done
  judged="$(grep '^Ergebnis: ' "$CK_OUT")" || e2e_fail "no verdict line"
  case "$judged" in
    "Ergebnis: vorläufig geeignet ("*"; nur $trials Versuche je Pfad, ein p99 braucht mindestens 100)") verdict=0 ;;
    "Ergebnis: vorläufig nicht geeignet ("*"; nur $trials Versuche je Pfad, ein p99 braucht mindestens 100)") verdict=1 ;;
    *) e2e_fail "the verdict line is no provisional verdict: '$judged'" ;;
  esac
  [ "$RC" = "$verdict" ] || e2e_fail "exit code $RC, but the verdict says '$judged'"
  # A "nicht geeignet" ends in one line naming what to change; a "geeignet" in its verdict.
  closing="$(tail -n 1 "$CK_OUT")"
  if [ "$verdict" = 1 ]; then
    [[ "$closing" == "Zu ändern: "* ]] || e2e_fail "no closing line of what to change: '$closing'"
  else
    [ "$closing" = "$judged" ] || e2e_fail "a fit machine ends in its verdict, not '$closing'"
  fi
  # A row over its bound is named in a 'nicht geeignet'; a 'geeignet' has none.
  for label in "${over[@]}"; do
    [ "$verdict" = 1 ] || e2e_fail "'$label' is over its bound, yet: '$judged'"
    grep -qF -- "$label: p99" <<<"$judged" || e2e_fail "'$label' is over its bound, but not named: '$judged'"
  done
}

# The check keeps to itself: no profile file, nothing else beside it.
ck_alone() {
  [ "$(ls -A "$E2E_TMP/app")" = "$CK_NAME" ] || e2e_fail "files beside the check: $(ls -A "$E2E_TMP/app")"
}

# A run far longer than a test waits for, its window shown and given a
# moment to take the keyboard.
ck_start_long() {
  ck_start --trials 2000
  e2e_find_window Ampelwache-Check "$CK_WINDOW_SECS" >/dev/null || e2e_fail "no window of the check: $(cat "$CK_ERR")"
  sleep "$CK_SETTLE"
}

# Escape during the run: not every trial done, so no verdict.
ck_escape_ends() {
  e2e_xdotool key Escape
  e2e_wait_exit "$CK_PID" "$CK_END_SECS" || e2e_fail "Escape did not end the check"
  [ "$E2E_RC" = 2 ] || e2e_fail "after Escape: exit code $E2E_RC, not 2"
  ck_lf
  grep -q "abgebrochen, bevor alle Versuche gemacht waren; kein Ergebnis" "$CK_ERR" ||
    e2e_fail "after Escape: unclear message: $(cat "$CK_ERR")"
  ! grep -q "^Ergebnis" "$CK_OUT" || e2e_fail "a verdict after Escape: $(cat "$CK_OUT")"
}

# ck_unfit ROW VERDICT: five trials where the lamps' onset is not tied to the
# display: not fit, for that reason, and the display named as what to change.
ck_unfit() {
  ck_run --trials 5
  cat "$CK_OUT"
  [ "$RC" = 1 ] || e2e_fail "exit code $RC, not 1: $(cat "$CK_ERR")"
  grep -q "^Bildwechsel .*gebunden: nein, $1" "$CK_OUT" || e2e_fail "the display row does not say '$1'"
  grep -Eq "^Ergebnis: (vorläufig )?nicht geeignet \(.*Lampenbeginn nicht an den Bildwechsel gebunden: $2" "$CK_OUT" ||
    e2e_fail "the verdict does not give '$2' as its reason"
  grep -q "^Zu ändern: .*die Anzeige" "$CK_OUT" || e2e_fail "the closing line does not name the display"
}
