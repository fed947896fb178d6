#!/usr/bin/env bash
# docs/screens/smooth.png: four frames drawn between two ticks of a real 8-soldier fight on arena
# (seed 3, as docs/screens/match.png), at fractions 0, 1/3, 2/3 and 1 of the way from the previous
# tick to the current one, the same part of the screen side by side (4x, no smoothing).
# Usage: scripts/smooth_sheet.sh BUILD_DIR OUT.png [TICKS] [CROP]
set -euo pipefail
build=$(readlink -f "$1")
out=$2
ticks=${3:-869}
crop=${4:-256x192+384+288}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  for key in 57 205 57; do printf 'down %s\ntick 1\nup %s\ntick 6\n' "$key" "$key"; done
  printf 'exec map arena.map 8\ntick %s\n' "$ticks"
  for f in 0 0.3333 0.6667 1; do printf 'render %s/f%s.png %s\n' "$work" "$f" "$f"; done
} >"$work/script.txt"
(cd "$build" && ./vorlax --headless --no-sound --seed 3 --script "$work/script.txt")
for f in 0 0.3333 0.6667 1; do
  convert "$work/f$f.png" -crop "$crop" +repage -filter point -resize 200% \
    -gravity south -background white -splice 0x18 -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 14 -annotate +0+2 "fraction $f" "$work/c$f.png"
done
convert "$work/c0.png" "$work/c0.3333.png" "$work/c0.6667.png" "$work/c1.png" -bordercolor white -border 4 +append "$out"
