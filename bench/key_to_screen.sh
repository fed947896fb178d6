#!/usr/bin/env bash
# How long the screen takes to answer a key, with SmoothMotion on and off: the real game, windowed
# under Xvfb at its default pacing (60 frames a second), on a flat map alone. The menu's new game
# is started and the console loads the map; then bench/key_to_screen.py presses Right and Left in
# turn (the soldier turns and walks) and polls the screen round the soldier until it changes. One
# run is TRIALS presses; the figure is the median over all presses of RUNS runs, beside the
# runs' own medians and the machine's load.
# Usage: bench/key_to_screen.sh BUILD_DIR [RUNS] [TRIALS]   (needs xvfb, xdotool, python3)
set -euo pipefail
build=$(readlink -f "${1:-build}")
runs=${2:-3}
trials=${3:-30}
game="$build/vorlax"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$game" ] && [ -x "$build/make_maps" ] || { echo "build vorlax and make_maps first"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
trap 'stop_started "$game_pid"; stop_xvfb; rm -rf "$work"' EXIT
. "$here/../tests/e2e/start_xvfb.sh"
. "$here/flat_map_data.sh"
start_xvfb "$work" 1280x1024x24
export SDL_AUDIODRIVER=dummy

flat_map_data "$build" "$work"
# The console cannot type a full stop: the map goes in under a name without one.
cp "$work/Data/Maps/flat.map" "$work/Data/Maps/flat"
rm "$work/Data/Options.txt"
# Space, Right, Space: a new game from the menu; then the console loads the flat map for one
# soldier (the count typed on the keypad) and closes, and the respawn wait passes.
setup="space Right space wait:1 grave wait:0.5 m a p space f l a t space KP_1 Return grave wait:3"
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

for smooth in 1 0; do
  printf '[Options]\nYourNick=Tester\nVSync=0\nSmoothMotion=%s\n' "$smooth" >"$work/Data/Options.txt"
  : >"$work/all"
  per_run=""
  for _ in $(seq "$runs"); do
    (cd "$work" && exec "$game" --windowed --no-sound) &
    game_pid=$!
    win=""
    for _ in $(seq 100); do
      win=$(xdotool search --onlyvisible --name "Vorlax" 2>/dev/null | tail -1 || true)
      [ -n "$win" ] && break
      sleep 0.1
    done
    [ -n "$win" ] || { echo "no game window"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # The soldier stands where the camera keeps him, a little left of the frame's middle.
    python3 "$here/key_to_screen.py" --setup "$setup" --region $((X + 480)) $((Y + 372)) 96 72 \
      --keys Right,Left --trials "$trials" >"$work/run"
    stop_started "$game_pid"
    game_pid=""
    if grep -q none "$work/run"; then echo "SmoothMotion=$smooth: a press the screen never answered"; exit 1; fi
    cat "$work/run" >>"$work/all"
    per_run="$per_run $(median <"$work/run")"
  done
  printf "SmoothMotion=%s  key-to-screen %s ms median of %s presses (runs' medians:%s)  load %s\n" "$smooth" \
    "$(median <"$work/all")" "$(wc -l <"$work/all")" "$per_run" "$(cut -d' ' -f1-3 /proc/loadavg)"
done
