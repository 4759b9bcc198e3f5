#!/usr/bin/env bash
# ampelwache-report.exe under Wine against the Linux build's ampelwache-report
# on the same records: the same text to the byte (the Windows one with CR LF
# line ends), and pictures that agree by their plot areas: in each area the
# same series colours drawn, filled bars to within 2 % of their pixels, the
# progress plot's dots and lines (antialiased differently by GDI+ and cairo)
# to within a third. Once on the whole example record, once for a nickname
# with an umlaut read from a folder with one (UTF-8 through Windows'
# command line and paths).
#
# usage: report_agrees.sh ampelwache-report.exe   (E2E_LINUX_BUILD: the Linux build directory)
. "$(dirname "$0")/../lib.sh"
program="$1"
linux_build="${E2E_LINUX_BUILD:?the Linux build directory (build it first)}"
linux_report="$linux_build/report/ampelwache-report"
areas="$linux_build/e2e/tools/e2e_report_areas"
[ -f "$program" ] || e2e_fail "no program at $program"
[ -x "$linux_report" ] || e2e_fail "no Linux report at $linux_report (build it first)"
[ -x "$areas" ] || e2e_fail "no e2e_report_areas at $areas (build the Linux tests first)"
e2e_init
prefix="${E2E_WINEPREFIX:-$(cd "$(dirname "$program")" && pwd)/wine-prefix}"
# Wine reads the Unix command line and paths in the locale's encoding.
export LC_ALL=C.UTF-8
dir="$E2E_TMP/Aufzeichnungen äöü"
mkdir -p "$dir"
cp "$(dirname "$0")/../../report/examples/record.csv" "$dir/Station Süd.csv"

# compare NAME ARGS...: both reports on ARGS, with a picture each.
compare() {
  local name="$1"
  shift
  "$linux_report" "$dir/Station Süd.csv" "$@" --png "$dir/$name linux.png" >"$E2E_TMP/$name.linux.txt" ||
    e2e_fail "$name: the Linux report failed"
  bash "$(dirname "$0")/../../cmake/wine-run.sh" "$prefix" "$program" "$dir/Station Süd.csv" "$@" \
    --png "$dir/$name windows.png" >"$E2E_TMP/$name.windows.txt" 2>"$E2E_TMP/$name.windows.err" ||
    e2e_fail "$name: the Windows report failed: $(cat "$E2E_TMP/$name.windows.err")"
  grep -q $'\r$' "$E2E_TMP/$name.windows.txt" || e2e_fail "$name: the Windows text has no CR LF line ends"
  tr -d '\r' <"$E2E_TMP/$name.windows.txt" | cmp -s - "$E2E_TMP/$name.linux.txt" ||
    e2e_fail "$name: the texts differ: $(tr -d '\r' <"$E2E_TMP/$name.windows.txt" | diff - "$E2E_TMP/$name.linux.txt" | head -20)"
  "$areas" "$dir/$name linux.png" >"$E2E_TMP/$name.linux.areas" || e2e_fail "$name: the Linux picture does not read"
  "$areas" "$dir/$name windows.png" >"$E2E_TMP/$name.windows.areas" || e2e_fail "$name: the Windows picture does not read"
  local drawn
  drawn="$(awk '$3 > 0' "$E2E_TMP/$name.linux.areas" | wc -l)"
  [ "$drawn" -ge 3 ] || e2e_fail "$name: the Linux picture has almost nothing drawn: $(cat "$E2E_TMP/$name.linux.areas")"
  paste -d' ' "$E2E_TMP/$name.linux.areas" "$E2E_TMP/$name.windows.areas" | awk -v name="$name" '
    $1 != $4 || $2 != $5 { print name ": the area lists differ"; bad = 1; next }
    {
      lin = $3; win = $6
      if ((lin == 0) != (win == 0)) { print name ": " $1 " " $2 ": " lin " pixels on Linux, " win " on Windows"; bad = 1; next }
      if (lin == 0) next
      lo = lin < win ? lin : win; hi = lin < win ? win : lin
      limit = $1 == "progress" ? 2 / 3 : 0.98
      if (lo / hi < limit) { print name ": " $1 " " $2 ": " lin " pixels on Linux, " win " on Windows"; bad = 1 }
    }
    END { exit bad }' || e2e_fail "$name: the pictures disagree"
  echo "$name: $(tr '\n' ' ' <"$E2E_TMP/$name.windows.areas" | awk '{ n = 0; for (i = 3; i <= NF; i += 3) if ($i > 0) n++; print n " series in the plot areas agree" }')"
}

compare all
compare nickname --nickname "JÜRG,"
grep -q 'nur Nickname "JÜRG,"' "$E2E_TMP/nickname.linux.txt" || e2e_fail "the nickname report names no nickname"
grep -q '40 Versuche' "$E2E_TMP/nickname.linux.txt" || e2e_fail "the nickname report has not JÜRG,'s 40 trials"
echo "PASS ampelwache-report.exe agrees with the Linux build"
