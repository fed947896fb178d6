#!/bin/sh
# Records the replay that paces the camera for `--measure` (camera-step-cv): on a flat map the
# player walks right across the whole world, long enough for the camera's ease to settle to the
# walking speed. Made by the game's own headless runner at build time, so it stays valid as the
# rules change.
#   bench/make_camera_walk.sh BUILD_DIR OUT.vrp
set -eu
build=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The data folder of the build, with one more map: a floor the whole world wide.
mkdir -p "$work/Data/Maps"
for entry in "$build"/Data/*; do
  [ "$(basename "$entry")" = Maps ] || ln -s "$(cd "$(dirname "$entry")" && pwd)/$(basename "$entry")" "$work/Data/"
done
cp "$build/Data/Maps/default.map" "$work/Data/Maps/"
awk 'BEGIN {
  for (y = 1; y <= 96; y++) {
    row = ""
    for (x = 1; x <= 128; x++) {
      c = (y == 96 || y == 60 || x == 1 || x == 128) ? "#" : "."
      if (y == 57 && x == 3) c = "R"
      row = row c
    }
    print row
  }
}' >"$work/flat.txt"
"$build/make_maps" "$work/flat.txt" "$work/Data/Maps/flat.map"

# Space, Right, Space: the menu's new game starts; the console loads the flat map for one player;
# after the respawn wait the player walks right until the far wall.
{
  for key in 57 205 57; do printf 'down %s\ntick 1\nup %s\ntick 6\n' "$key" "$key"; done
  printf 'exec map flat.map 1\ntick 60\ndown 205\ntick 500\nup 205\ntick 35\n'
} >"$work/walk.txt"
(cd "$work" && "$build/vorlax" --headless --no-sound --seed 1 --record "$work/walk.vrp" --script walk.txt)
mv "$work/walk.vrp" "$out"
