#!/usr/bin/env bash
# Draws docs/board-states.png from the committed pictures: the board as the
# program composes it with every lamp dark (left) and every lamp lit (right),
# each lamp picture laid over the board at its place.
#
# usage: docs/board-states.sh   (needs ImageMagick)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
a="$root/assets"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The board shows the red lamp lit and the others dark; rotd is the red lamp
# dark, gruen and gelb1..3 are their lamps lit.
convert "$a/board.bmp" "$a/rotd.bmp" -geometry +150+3 -composite "$tmp/dark.png"
convert "$a/board.bmp" \
  "$a/gruen.bmp" -geometry +474+3 -composite \
  "$a/gelb1.bmp" -geometry +103+108 -composite \
  "$a/gelb2.bmp" -geometry +305+106 -composite \
  "$a/gelb3.bmp" -geometry +513+110 -composite "$tmp/lit.png"
convert "$tmp/dark.png" "$tmp/lit.png" -bordercolor "rgb(62,67,94)" -border 8 +append \
  -define png:exclude-chunks=date,time "$root/docs/board-states.png"
echo "wrote $root/docs/board-states.png"
