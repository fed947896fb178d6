#!/usr/bin/env bash
# End to end: the real program full screen under Xvfb. Checks the first screen (clear colour in
# the band above the menu background, the start-up lines of the message log drawn in grey), opens
# the new-game page with a quick tap of a few milliseconds, plays a short match, then chooses the
# menu's Exit with real key presses and expects the program to end with status 0. SDL chooses the
# audio device itself, as for a player: where there is none the game plays silent and says so in
# one line, the only one it may write to standard error.
# Usage: play_under_xvfb.sh VORLAX_BINARY
set -euo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'stop_started "$game_pid"; stop_xvfb; rm -rf "$work"' EXIT
game_pid=""
xvfb_pid=""

. "$(dirname "$0")/start_xvfb.sh"
. "$(dirname "$0")/screen_keys.sh"
start_xvfb "$work"

unset SDL_AUDIODRIVER
cd "$(dirname "$bin")"
"$bin" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

fail() { echo "FAIL: $*"; cat "$work/game.err"; exit 1; }
alive() { running "$game_pid" || fail "the game ended early"; }
# Wait for the window.
window_shown() { alive; xdotool search --name "Vorlax" >/dev/null 2>&1; }
wait_for 60 window_shown || fail "no game window in 60 s"
pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
# Dark (grey text) pixels inside a rectangle W x H + X + Y.
dark_pixels() {
  convert "$work/shot.png" -crop "$1" +repage -colorspace Gray -threshold 70% -negate -format "%[fx:int(mean*w*h+0.5)]" info:
}

# The first frames may take a while (a sanitizer build starts slowly): look until the menu shows
# and stays as it is (the start-up lines of the log drawn).
menu_shown() {
  alive
  settled && [ "$(pixel 1000 110)" = "223,234,255" ] && [ "$(pixel 5 760)" != "0,0,0" ]
}
wait_for 60 menu_shown || fail "the menu did not show in 60 s"
cp "$work/shot.png" "${SCREENSHOT_OUT:-/dev/null}" 2>/dev/null || true

clear=$(pixel 1000 110)
[ "$clear" = "223,234,255" ] || { echo "expected the clear colour above the menu, got $clear"; exit 1; }
# Message log: the last six of the seven start-up lines sit at y = 8, 23, 38, 53, 68, 83; the
# lines at 38 ("New game started..."), 53 ("Map: default") and 68 ("Soldiers count: 2") hold text,
# the others are empty.
for y in 38 53 68; do
  n=$(dark_pixels "300x12+10+$y")
  [ "$n" -gt 20 ] || { echo "no text in the message log line at y=$y ($n dark pixels)"; exit 1; }
done
for y in 8 23 83; do
  n=$(dark_pixels "300x12+10+$y")
  [ "$n" -eq 0 ] || { echo "unexpected text in the empty log line at y=$y ($n dark pixels)"; exit 1; }
done

win=$(xdotool search --name "Vorlax" | head -1)
xdotool windowactivate --sync "$win" 2>/dev/null || true
# A quick tap, pressed and released within a few milliseconds (one xdotool run, no pause), falls
# between two ticks: it must still open the new-game page.
wait_for 60 settled || fail "the screen does not settle"
cp "$work/shot.png" "$work/before.png"
xdotool keydown space keyup space
wait_for 60 moved_on 1000 || fail "a quick tap of Space did not open the new-game page ($(changed_pixels before.png shot.png) pixels)"
# A match: the start column, start; then back to the menu's main page.
tap Right
tap space
# The match is on when the HUD's health bar shows at the bottom left (blue where the menu's
# picture is pale).
blue() { convert "$work/shot.png" -format "%[fx:int(255*(p{$1,$2}.b-p{$1,$2}.r))]" info:; }
in_match() { alive; shot; [ "$(blue 110 660)" -ge 80 ] && [ "$(blue 140 660)" -ge 80 ]; }
wait_for 60 in_match || fail "no match started: the HUD's health bar never showed"
# Escape: the menu's main page, the match waiting behind it (the match moves until then, so the
# key is waited on by the menu showing, not by a change of the picture).
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
wait_for 60 menu_shown || fail "Escape did not bring back the menu"
sleep 0.15
# Down from "Resume Game" past "New Game", "Play Together", "Replays" and "Options" to "Exit", the last item.
exit_through_menu
[ $status -eq 0 ] || fail "game exited with $status"
lines=$(grep -c . "$work/game.err" || true)
if [ "$lines" -gt 1 ] || { [ "$lines" -eq 1 ] && ! grep -q "^Sound: cannot open the audio device" "$work/game.err"; }; then
  echo "unexpected output on standard error:"; cat "$work/game.err"; exit 1
fi
echo "end-to-end run passed"
