#!/usr/bin/env bash
# The report on a large record: wall time and peak memory of ampelwache-report
# (GNU time), on records of 2.5 million trials made by make_record.py, with
# the first ten columns (about 215 MB) and with every column (about 330 MB).
#
# usage: bench/report/run.sh build/report/ampelwache-report [TRIALS] [WORKDIR]
set -euo pipefail
report="$1"
trials="${2:-2500000}"
work="${3:-$(mktemp -d)}"
here="$(dirname "$0")"
full="$work/record-full.csv"
first="$work/record-first.csv"
[ -f "$full" ] || python3 "$here/make_record.py" "$full" "$trials"
[ -f "$first" ] || python3 "$here/make_record.py" "$first" "$trials" --first-columns
for record in "$first" "$full"; do
  for extra in "" "--png $work/report.png"; do
    for run in 1 2 3; do
      # shellcheck disable=SC2086
      /usr/bin/time -f "%e s %M KB" "$report" "$record" $extra 2>"$work/time.txt" >/dev/null
      echo "$(basename "$record") $(du -m "$record" | cut -f1) MB ${extra:+(with PNG) }run $run: $(tail -n 1 "$work/time.txt")"
    done
  done
done
