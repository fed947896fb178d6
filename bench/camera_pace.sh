#!/usr/bin/env bash
# How evenly the camera is drawn while it follows a walking player at constant speed: the
# camera-step-cv of `vorlax --measure` (standard deviation over mean of the camera's drawn
# movement per frame), windowed under Xvfb, replaying build/camera_walk.vrp (made at build time by
# bench/make_camera_walk.sh), with SmoothMotion on and off, at --fps-cap 60 and 144 (vertical sync
# off, so that the cap sets the rate; the replay's own options do not change how this machine
# shows it). A frame is drawn for the time it was due at, as a display that shows a frame at each
# refresh shows it; present-interval-cv is, over the same frames, the spread of the real time
# between the ends of their presents, which is when frames appear where nothing waits for a
# refresh (Xvfb). Each figure is the median of RUNS runs, the runs' own values beside it.
# Usage: bench/camera_pace.sh BUILD_DIR [RUNS]   (needs xvfb: scripts/setup.sh installs it)
set -euo pipefail
build=$(readlink -f "${1:-build}")
runs=${2:-3}
game="$build/vorlax"
walk="$build/camera_walk.vrp"
[ -x "$game" ] && [ -f "$walk" ] || { echo "build vorlax and camera_walk first"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
trap 'stop_xvfb; rm -rf "$work"' EXIT
. "$(dirname "$0")/../tests/e2e/start_xvfb.sh"
start_xvfb "$work" 1280x1024x24
export SDL_AUDIODRIVER=dummy

# A data folder of the build's with an options file of its own.
mkdir -p "$work/Data"
for entry in "$build"/Data/*; do
  [ "$(basename "$entry")" = Options.txt ] || ln -s "$entry" "$work/Data/"
done
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
field() { awk -v k="$1" '{for (i = 1; i < NF; i++) if ($i == k) print $(i + 1)}'; }

for smooth in 1 0; do
  printf '[Options]\nYourNick=Pacer\nVSync=0\nSmoothMotion=%s\n' "$smooth" >"$work/Data/Options.txt"
  for cap in 60 144; do
    : >"$work/rows"
    for _ in $(seq "$runs"); do
      (cd "$work" && "$game" --windowed --no-sound --fps-cap "$cap" --measure 15 --replay "$walk") >"$work/out"
      line=$(cat "$work/out")
      echo "$(echo "$line" | field camera-step-cv) $(echo "$line" | field frames) $(echo "$line" | field seconds)" \
        "$(echo "$line" | field present-interval-cv)" >>"$work/rows"
    done
    printf "SmoothMotion=%s  fps-cap %-3s  camera-step-cv %s  (runs: %s)  present-interval-cv %s  (runs: %s)  frames/s %s\n" \
      "$smooth" "$cap" "$(cut -d' ' -f1 "$work/rows" | median)" "$(cut -d' ' -f1 "$work/rows" | tr '\n' ' ')" \
      "$(cut -d' ' -f4 "$work/rows" | median)" "$(cut -d' ' -f4 "$work/rows" | tr '\n' ' ')" \
      "$(awk '{print $2 / $3}' "$work/rows" | median)"
  done
done
