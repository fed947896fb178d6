#!/usr/bin/env bash
# End to end: the menu's Replays page in the window under Xvfb, driven by real keys. A data folder
# of its own holds two replays recorded headless; the windowed game (recording itself) opens
# Replays from the main page: both are listed, newest first; Delete asks and Escape keeps the
# replay; Delete and Enter on the older one delete its file; Enter on the other watches it in a
# window of its own with the bar along the bottom; Escape there ends the watching and the game is
# back at the page as it was, where Escape goes on to the main page; the menu's Exit ends the game
# with status 0, and its own recording, which never lists itself, verifies. With SHOTS set to a
# folder, the pictures of the page and of its question are kept there.
# Usage: replay_page_under_xvfb.sh VORLAX_BINARY
set -euo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'stop_started "$game_pid"; stop_xvfb; rm -rf "$work"' EXIT
game_pid="" xvfb_pid=""

. "$(dirname "$0")/start_xvfb.sh"
. "$(dirname "$0")/screen_keys.sh"
cd "$(dirname "$bin")"
export SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; cat "$work"/*.err 2>/dev/null; exit 1; }

data="$work/game/Data"
mkdir -p "$data/Replays"
cp -r Data/Maps Data/Bots Data/Options.txt "$data/"
for linked in Gfx Fonts.vtd Gfx.vtd; do ln -s "$PWD/Data/$linked" "$data/$linked"; done
# Two replays: a match of four on caverns (the newer) and one that stays in the menu.
printf 'tick 20\nexec MAP caverns.map 4\ntick 400\n' >"$work/match.txt"
(cd "$work/game" && "$bin" --headless --seed 5 --record Data/Replays/match.vrp --script "$work/match.txt" >/dev/null 2>"$work/record.err")
(cd "$work/game" && printf 'tick 70\n' | "$bin" --headless --seed 6 --record Data/Replays/older.vrp >/dev/null 2>>"$work/record.err")
touch -d "2027-01-02 10:00" "$data/Replays/older.vrp"
touch -d "2027-01-02 11:30" "$data/Replays/match.vrp"

start_xvfb "$work"
(cd "$work/game" && exec "$bin" --windowed --no-sound >"$work/game.out" 2>"$work/game.err") &
game_pid=$!
alive() { running "$game_pid" || fail "the game ended early"; }
windows() { xdotool search --name "^Vorlax" 2>/dev/null | wc -l; }
window_shown() { alive; [ "$(windows)" -ge 1 ]; }
wait_for 60 window_shown || fail "no window in 60 s"
# Text (dark pixels) in a rectangle W x H + X + Y of the last picture.
dark_pixels() {
  convert "$work/shot.png" -crop "$1" +repage -colorspace Gray -threshold 50% -negate -format "%[fx:int(mean*w*h+0.5)]" info:
}
wait_for 60 settled || fail "the menu does not settle"

# Main page: New Game, Play Together, Replays.
tap Down; tap Down; tap space
wait_for 60 settled || fail "the page does not settle"
cp "$work/shot.png" "$work/page.png"
# Two lines of text: the selected one in the frame (361..381) and the next one below it.
[ "$(dark_pixels 600x18+212+362)" -gt 50 ] || fail "no replay in the selection frame"
[ "$(dark_pixels 600x18+212+382)" -gt 50 ] || fail "no second replay under the first"
tap Delete
wait_for 60 settled || fail "the question does not settle"
cp "$work/shot.png" "$work/ask.png"
tap Escape
wait_for 60 settled || fail "the page does not settle after Escape"
[ "$(changed_pixels page.png shot.png)" -gt 0 ] || fail "Escape on the question changed nothing"
[ "$(dark_pixels 600x18+212+382)" -gt 50 ] || fail "Escape on the question left the page"
[ -f "$data/Replays/older.vrp" ] && [ -f "$data/Replays/match.vrp" ] || fail "Escape deleted a replay"

# The older one, second in the list: Delete, Enter.
tap Down; tap Delete; tap Return
deleted() { alive; [ ! -e "$data/Replays/older.vrp" ]; }
wait_for 60 deleted || fail "Delete and Enter did not delete the older replay"
[ -f "$data/Replays/match.vrp" ] || fail "the other replay went too"
# The one left is selected.
wait_for 60 settled || fail "the page does not settle after the deletion"
cp "$work/shot.png" "$work/before-watch.png"
[ "$(dark_pixels 600x18+212+362)" -gt 50 ] || fail "the replay left is not in the selection frame"

# Enter watches it, in a window of its own, with the bar along the bottom.
xdotool keydown Return; sleep 0.1; xdotool keyup Return
watching() { alive; [ "$(windows)" -ge 2 ]; }
wait_for 60 watching || fail "choosing the replay opened no window to watch it in"
bar_shown() { alive; shot; [ "$(dark_pixels 560x14+330+738)" -gt 100 ]; }
wait_for 60 bar_shown || fail "the replay watched has no bar along the bottom"
cp "$work/shot.png" "$work/watch.png"
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
back() { alive; [ "$(windows)" -eq 1 ]; }
wait_for 60 back || fail "Escape did not end the watching"
back_at_page() { alive; settled && [ "$(changed_pixels before-watch.png shot.png)" -lt 50 ]; }
wait_for 60 back_at_page || fail "after the watching the game is not back at the page ($(changed_pixels before-watch.png shot.png) pixels differ)"
tap Escape
[ "$(changed_pixels before-watch.png shot.png)" -gt 500 ] || fail "Escape on the page did not go back to the main page"
if [ -n "${SHOTS:-}" ]; then
  cp "$work/page.png" "$SHOTS/menu-replays.png"
  cp "$work/ask.png" "$SHOTS/menu-replays-delete.png"
fi

exit_through_menu
[ "$status" -eq 0 ] || fail "the game ended with status $status"
own=$(cd "$data/Replays" && ls | grep -v '^match.vrp$' || true)
[ "$(echo "$own" | grep -c .)" = 1 ] || fail "not one recording of the game's own: $(ls "$data/Replays")"
"$bin" --headless --replay "$data/Replays/$own" --verify 2>"$work/verify.err" || fail "the game's own recording does not verify"
echo "PASS"
