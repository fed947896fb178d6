#!/usr/bin/env bash
# End to end: full screen without a mode switch. The real program starts full screen under Xvfb
# on a 1280 x 1024 screen with no window manager: its window must cover the whole screen and show
# the whole 1024 x 768 frame scaled to fit (1280 x 960, black bars of 32 rows above and below),
# its top and right edges included. Alt+Enter then turns it into a 1024 x 768 window and back to
# full screen; the menu's Exit ends it with status 0.
# Usage: full_screen_under_xvfb.sh VORLAX_BINARY
set -euo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'stop_started "$game_pid"; stop_xvfb; rm -rf "$work"' EXIT
game_pid=""
xvfb_pid=""

. "$(dirname "$0")/start_xvfb.sh"
. "$(dirname "$0")/screen_keys.sh"
start_xvfb "$work" 1280x1024x24

export SDL_AUDIODRIVER=dummy
cd "$(dirname "$bin")"
"$bin" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
fail() { echo "FAIL: $*"; cat "$work/game.err"; exit 1; }
alive() { running "$game_pid" || fail "the game ended early"; }
window_shown() { alive; xdotool search --onlyvisible --name "Vorlax" >/dev/null 2>&1; }
wait_for 60 window_shown || fail "no game window in 60 s"
pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
# Waits until the window has the geometry "W H X Y" (a size change takes a few frames).
geometry_is() {
  local win
  # SDL may show a short-lived window of the same name first: look the window up each time.
  win=$(xdotool search --onlyvisible --name "Vorlax" 2>/dev/null | tail -1 || true)
  eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null || echo WIDTH=0 HEIGHT=0 X=0 Y=0)"
  got="$WIDTH $HEIGHT $X $Y"
  [ "$got" = "$1" ]
}
expect_geometry() {
  got=""
  wait_for 60 geometry_is "$1" || fail "window geometry: expected $1, got $got"
}

expect_geometry "1280 1024 0 0"
# The frame's band above the menu background is the clear colour right up to its top-right
# corner: frame pixel (1020, 4) is screen pixel (1275, 37); frame (1000, 110) is (1250, 169).
menu_shown() { alive; settled && [ "$(pixel 1250 169)" = "223,234,255" ]; }
wait_for 60 menu_shown || fail "the menu did not show in 60 s"
cp "$work/shot.png" "${SCREENSHOT_OUT:-/dev/null}" 2>/dev/null || true
for at in "1250 169" "1275 37" "5 37"; do
  # shellcheck disable=SC2086
  got=$(pixel $at)
  [ "$got" = "223,234,255" ] || { echo "expected the clear colour at screen $at, got $got"; exit 1; }
done
# The bars above and below the scaled frame stay black; the frame's bottom row is drawn.
for at in "640 10" "640 1015"; do
  # shellcheck disable=SC2086
  got=$(pixel $at)
  [ "$got" = "0,0,0" ] || { echo "expected a black bar at screen $at, got $got"; exit 1; }
done
# shellcheck disable=SC2046
[ "$(pixel 640 990)" != "0,0,0" ] || { echo "the frame's bottom is not shown"; exit 1; }

# Alt+Enter: a window of the frame's size, then full screen again.
xdotool keydown alt; xdotool key Return; xdotool keyup alt
expect_geometry "1024 768 128 128"
xdotool keydown alt; xdotool key Return; xdotool keyup alt
expect_geometry "1280 1024 0 0"

# The menu's Exit, its last item.
exit_through_menu
[ $status -eq 0 ] || fail "game exited with $status"
echo "full-screen run passed"
