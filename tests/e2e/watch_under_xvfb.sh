#!/usr/bin/env bash
# End to end: a replay of a game played together watched in the window under Xvfb. Two headless
# games play together on loopback (the host recording), then the windowed game watches the
# replay: the bar along the bottom shows its time, Right seeks 5 s on, Space pauses, 2 follows
# the joiner's soldier (the view moves to him), Escape ends with status 0. With SHOTS set to a
# folder, the pictures of the bar and of the followed soldier are kept there.
# First, a game played in the window on a data folder of its own is recorded by itself into
# Data/Replays, only the newest [Replays] Keep of the game's own replays stay, a replay of another
# name is left alone, and the new one verifies.
# Usage: watch_under_xvfb.sh VORLAX_BINARY
set -euo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'stop_started "$game_pid" "$host_pid" "$join_pid"; stop_xvfb; rm -rf "$work"' EXIT
game_pid="" host_pid="" join_pid="" xvfb_pid=""

. "$(dirname "$0")/start_xvfb.sh"
. "$(dirname "$0")/screen_keys.sh"
cd "$(dirname "$bin")"
export SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; cat "$work"/*.err 2>/dev/null; exit 1; }

# A windowed game records itself. Its data folder: the maps, bots and options copied, the
# pictures and fonts linked; three older replays of its own and one of the player's.
start_xvfb "$work"
data="$work/play/Data"
mkdir -p "$data/Replays"
cp -r Data/Maps Data/Bots Data/Options.txt "$data/"
for linked in Gfx Fonts.vtd Gfx.vtd; do ln -s "$PWD/Data/$linked" "$data/$linked"; done
printf '\n[Replays]\nKeep=2\n' >>"$data/Options.txt"
for old in "2020-01-01 00-00-00" "2020-01-02 00-00-00" "2020-01-03 00-00-00" "my best game"; do
  printf 'x' >"$data/Replays/$old.vrp"
done
(cd "$work/play" && exec "$bin" --windowed --no-sound >"$work/play.out" 2>"$work/play.err") &
game_pid=$!
alive() { running "$game_pid" || fail "the game ended early"; }
window_shown() { alive; xdotool search --name "Vorlax" >/dev/null 2>&1; }
wait_for 60 window_shown || fail "no window in 60 s"
sleep 2
python3 "$(dirname "$0")/wm_close.py" "$(xdotool search --name Vorlax | head -1)"
wait_for 60 bash -c "! kill -0 $game_pid 2>/dev/null" || fail "the window did not close"
wait "$game_pid" || fail "the recorded game ended with status $?"
game_pid=""
kept=$(cd "$data/Replays" && ls)
own=$(cd "$data/Replays" && ls | grep -v -e '^2020-01-0[12] ' -e '^my best game.vrp$' -e '^2020-01-03 00-00-00.vrp$' || true)
[ "$(echo "$own" | grep -c .)" = 1 ] || fail "not one new replay: $kept"
echo "$kept" | grep -q '^my best game.vrp$' || fail "the player's own replay was removed: $kept"
echo "$kept" | grep -q '^2020-01-03 00-00-00.vrp$' || fail "the newest older replay was removed: $kept"
echo "$kept" | grep -q '^2020-01-0[12] ' && fail "older replays of the game's own were kept: $kept"
"$bin" --headless --replay "$data/Replays/$own" --verify 2>"$work/verify-own.err" || fail "the new replay does not verify"

# The game played together: the host waits for the joiner, both play 700 ticks (20 s).
port=$((20000 + RANDOM % 12000))
printf 'net wait-players 2\ntick 700\n' >"$work/host.txt"
printf 'down 205\ntick 150\nup 205\ndown 57\ntick 100\nup 57\ndown 203\ntick 200\nup 203\ntick 250\n' >"$work/join.txt"
"$bin" --headless --host --port "$port" --record "$work/together.vrp" --script "$work/host.txt" \
  >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
sleep 0.5
"$bin" --headless --connect "127.0.0.1:$port" --script "$work/join.txt" >"$work/join.out" 2>"$work/join.err" &
join_pid=$!
wait "$host_pid" || fail "the host ended with status $?"
host_pid=""
wait "$join_pid" || true  # it ends when its script does, or when the host has left
join_pid=""
"$bin" --headless --replay "$work/together.vrp" --verify 2>"$work/verify.err" || fail "the replay does not verify"

"$bin" --windowed --no-sound --replay "$work/together.vrp" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
wait_for 60 window_shown || fail "no window in 60 s"
# Dark (grey text) pixels inside a rectangle W x H + X + Y.
dark_pixels() {
  convert "$work/shot.png" -crop "$1" +repage -colorspace Gray -threshold 70% -negate -format "%[fx:int(mean*w*h+0.5)]" info:
}
bar_shown() { alive; shot; [ "$(dark_pixels 560x14+330+738)" -gt 100 ]; }
wait_for 60 bar_shown || fail "no bar along the bottom"

press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.3
}
press Right
press space
wait_for 60 settled || fail "the paused replay does not stand still"
cp "$work/shot.png" "$work/bar.png"
[ "$(dark_pixels 560x14+330+738)" -gt 100 ] || fail "the paused frame has no bar"
press 2
wait_for 60 settled || fail "the followed soldier's view does not settle"
cp "$work/shot.png" "$work/follow.png"
[ "$(changed_pixels bar.png follow.png)" -gt 1000 ] || fail "following soldier 2 changed nothing"
if [ -n "${SHOTS:-}" ]; then
  cp "$work/bar.png" "$SHOTS/replay_bar.png"
  cp "$work/follow.png" "$SHOTS/replay_follow.png"
fi
press Escape
wait_for 60 bash -c "! kill -0 $game_pid 2>/dev/null" || fail "Escape did not end the watching"
wait "$game_pid" || fail "the game ended with status $?"
game_pid=""
echo "PASS"
