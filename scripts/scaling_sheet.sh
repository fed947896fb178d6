#!/usr/bin/env bash
# docs/screens/scaling.png: the 1024 x 768 frame scaled to a full-screen desktop of 1920 x 1080
# and of 2560 x 1440, its patterns sampled linearly (the game's way) and nearest (SDL's
# SDL_RENDER_SCALE_QUALITY=nearest), the same part of the frame side by side. The real game runs
# full screen under Xvfb screens of those sizes, watching a replay of the 8-soldier arena fight of
# docs/screens/match.png (seed 3) to its end, and the screen is taken with ImageMagick's import.
# Each crop shows the screen's own pixels enlarged with no smoothing to one width, 720 px: four
# times on 1920 x 1080 (scale 1.40625), three times on 2560 x 1440 (scale 1.875).
# Usage: scripts/scaling_sheet.sh BUILD_DIR OUT.png [TICKS] [CROP]
#   CROP is the part of the 1024 x 768 frame shown, as WxH+X+Y (default 128x96+480+352); with
#   every number a multiple of 32 it starts and ends on whole screen pixels at both scales.
set -euo pipefail
build=$(readlink -f "$1")
out=$(readlink -f "$2")
ticks=${3:-869}
crop=${4:-128x96+480+352}
here=$(cd "$(dirname "$0")" && pwd)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
shown=720  # the width of every crop on the sheet
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
trap 'stop_started "$game_pid"; stop_xvfb; rm -rf "$work"' EXIT
. "$here/../tests/e2e/start_xvfb.sh"

# The fight, recorded by the headless runner: the menu's new game, then arena for eight.
{
  for key in 57 205 57; do printf 'down %s\ntick 1\nup %s\ntick 6\n' "$key" "$key"; done
  printf 'exec map arena.map 8\ntick %s\n' "$ticks"
} >"$work/fight.txt"
(cd "$build" && ./vorlax --headless --no-sound --seed 3 --record "$work/fight.vrp" --script "$work/fight.txt")

# A data folder of the build's with options of its own: whole ticks, so that the replay's last
# frame is the same picture in every run whatever the clock did.
mkdir -p "$work/play/Data"
for entry in "$build"/Data/*; do
  [ "$(basename "$entry")" = Options.txt ] || ln -s "$entry" "$work/play/Data/"
done
printf '[Options]\nYourNick=Player\nVSync=0\nSmoothMotion=0\n' >"$work/play/Data/Options.txt"
IFS='x+' read -r cw ch cx cy <<<"$crop"

# shot SCREEN SAMPLING: the replay's last frame, full screen on a fresh Xvfb screen, into
# $work/SCREEN-SAMPLING.png, cropped to the part of the frame asked for.
shot() {
  local screen=$1 sampling=$2 sw sh last="" now
  sw=${screen%x*}
  sh=${screen#*x}
  mkdir -p "$work/x"
  start_xvfb "$work/x" "${screen}x24"
  if [ "$sampling" = nearest ]; then
    (cd "$work/play" && SDL_RENDER_SCALE_QUALITY=nearest SDL_AUDIODRIVER=dummy exec "$build/vorlax" --no-sound \
      --replay "$work/fight.vrp") &
  else
    (cd "$work/play" && SDL_AUDIODRIVER=dummy exec "$build/vorlax" --no-sound --replay "$work/fight.vrp") &
  fi
  game_pid=$!
  sleep 2
  # Right held plays the replay four times as fast; the last frame stays once it has played.
  xdotool keydown Right
  for _ in $(seq 120); do
    sleep 0.5
    import -window root "$work/screen.png"
    now=$(convert "$work/screen.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage rgb:- | md5sum)
    [ "$now" = "$last" ] && [ "$SECONDS" -ge 10 ] && break
    last=$now
  done
  xdotool keyup Right
  # Where the frame lies: scaled to fit the screen, keeping its shape, centred.
  awk -v sw="$sw" -v sh="$sh" -v cw="$cw" -v ch="$ch" -v cx="$cx" -v cy="$cy" 'BEGIN {
    s = (sw / 1024 < sh / 768) ? sw / 1024 : sh / 768
    left = (sw - 1024 * s) / 2; top = (sh - 768 * s) / 2
    printf "%dx%d+%d+%d\n", cw * s + 0.5, ch * s + 0.5, left + cx * s + 0.5, top + cy * s + 0.5
  }' >"$work/region"
  convert "$work/screen.png" -crop "$(cat "$work/region")" +repage -filter point -resize "${shown}x" \
    -gravity south -background white -splice 0x22 -font "$font" -pointsize 16 \
    -annotate +0+3 "$sw × $sh, $sampling" "$work/$screen-$sampling.png"
  xdotool key Escape
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  stop_started "$game_pid"
  game_pid=""
  stop_xvfb
  rm -rf "$work/x"
}

rows=()
for screen in 1920x1080 2560x1440; do
  SECONDS=0
  shot "$screen" linear
  SECONDS=0
  shot "$screen" nearest
  convert "$work/$screen-linear.png" "$work/$screen-nearest.png" -bordercolor white -border 4 +append \
    "$work/row-$screen.png"
  rows+=("$work/row-$screen.png")
done
convert "${rows[@]}" -append +repage "$out"
echo "wrote $out"
