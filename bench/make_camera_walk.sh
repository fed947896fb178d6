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
. "$(dirname "$0")/flat_map_data.sh"
flat_map_data "$build" "$work"

# Space, Right, Space: the menu's new game starts; the console loads the flat map for one player;
# after the respawn wait the player walks right until the far wall.
{
  for key in 57 205 57; do printf 'down %s\ntick 1\nup %s\ntick 6\n' "$key" "$key"; done
  printf 'exec map flat.map 1\ntick 60\ndown 205\ntick 500\nup 205\ntick 35\n'
} >"$work/walk.txt"
(cd "$work" && "$build/vorlax" --headless --no-sound --seed 1 --record "$work/walk.vrp" --script walk.txt)
mv "$work/walk.vrp" "$out"
