#!/usr/bin/env bash
# End to end: the menu's options in the real game, windowed under Xvfb, driven by real key
# presses. Options > Controls > Fire, then F pressed: the options file gains "Fire=F" in [Keys] and
# nothing else of it changes; Options > Sound, Left on the effects: [Sound] EffectsVolume=95. Then
# a match, F held, the window closed. The run's recording, played back headless, shows that F fired.
# Usage: options_under_xvfb.sh VORLAX_BINARY
set -euo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'stop_started "$game_pid"; stop_xvfb; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
game_pid=""
xvfb_pid=""

. "$(dirname "$0")/start_xvfb.sh"
. "$(dirname "$0")/screen_keys.sh"
start_xvfb "$work"

# A Data folder of the run's own, so that its options file is the run's to change.
mkdir "$work/game"
cp -r "$(dirname "$bin")/Data" "$work/game/Data"
rm -rf "$work/game/Data/Replays"
printf '[Options]\r\nYourNick=Tester\r\n; a line of the player'"'"'s own\r\nVSync=1\r\n' >"$work/game/Data/Options.txt"
cp "$work/game/Data/Options.txt" "$work/options.before"
export SDL_AUDIODRIVER=dummy
(cd "$work/game" && exec "$bin" --windowed --record "$work/run.vrp" >"$work/game.out" 2>"$work/game.err") &
game_pid=$!

fail() { echo "FAIL: $* (in $work)"; cat "$work/game.err" "$work/game.out"; exit 1; }
alive() { running "$game_pid" || fail "the game ended early"; }
window_shown() { alive; xdotool search --name "Vorlax" >/dev/null 2>&1; }
wait_for 60 window_shown || fail "no game window in 60 s"
win=$(xdotool search --name "Vorlax" | head -1)
xdotool windowactivate --sync "$win" 2>/dev/null || true
wait_for 60 settled || fail "the first screen does not settle"
# A key a page acts on: a quick tap (down and up within one xdotool run, which a tick sees held
# once, so a busy machine cannot make it act twice), a wait until the screen shows its effect,
# then the menu's delay let pass with room to spare.
key() {
  wait_for 60 settled || fail "the screen does not settle"
  cp "$work/shot.png" "$work/before.png"
  xdotool keydown "$1" keyup "$1"
  wait_for 60 moved_on 20 || fail "the key $1 changed nothing on the screen"
  sleep 0.4
}

# Main page: New Game, Play Together, Options, Exit.
key Down; key Down; key space           # Options: Player, Controls, Sound, Screen
key Down; key space                     # Controls: Left, Right, Jump, Fire, ...
key Down; key Down; key Down; key space # Fire: waiting for a key
key f
expected=$(cat "$work/options.before"; printf '[Keys]\r\nFire=F\r\n')
[ "$(cat "$work/game/Data/Options.txt")" = "$expected" ] ||
  fail "the options file is not the old one with Fire=F added: $(cat -A "$work/game/Data/Options.txt")"
key Escape; key Down; key space         # Sound: Effects, Music
key Left                                # effects 100 % -> 95 %
grep -q $'^\[Sound\]\r$' "$work/game/Data/Options.txt" && grep -q $'^EffectsVolume=95\r$' "$work/game/Data/Options.txt" ||
  fail "the effects level is not in [Sound]: $(cat -A "$work/game/Data/Options.txt")"

# A match: back to the main page, New Game (it opens on Start Game), Start; F held a second once
# the player is in play (the HUD's health bar shows, blue where the menu's picture is pale).
key Escape; key Escape; key Up; key Up; key space; key space
blue() { convert "$work/shot.png" -format "%[fx:int(255*(p{$1,$2}.b-p{$1,$2}.r))]" info:; }
in_match() { alive; shot; [ "$(blue 110 660)" -ge 80 ] && [ "$(blue 140 660)" -ge 80 ]; }
wait_for 60 in_match || fail "no match started"
# (The player spawns 45 ticks after the start: F is held three times a second long, 1 s apart.)
for _ in 1 2 3; do sleep 1; xdotool keydown f; sleep 1; xdotool keyup f; done
sleep 0.5
# Closed as a window manager closes it (not by the menu's Exit, which a replay plays up to as
# the end of the program): the recording ends whole and plays back to its last tick.
kill -TERM "$game_pid"
ended() { ! running "$game_pid"; }
wait_for 60 ended || fail "the game did not end when asked to"
status=0
wait $game_pid || status=$?
game_pid=""
[ $status -eq 0 ] || fail "game exited with $status"

# Played back, the recording shows the pistol's rounds spent by F.
(cd "$work/game" && echo dump | "$bin" --headless --replay "$work/run.vrp" >"$work/replayed.json" 2>"$work/replay.err") ||
  fail "the recording does not play back: $(cat "$work/replay.err")"
python3 - "$work/replayed.json" <<'PY' || fail "F did not fire"
import json, sys
d = json.load(open(sys.argv[1]))
fire = d["Bindings"]["Keys"]["Fire"]
loaded, full = d["Soldiers"][0]["Weapons"][0]["Loaded"], d["WeaponCatalogue"][0]["Loaded"]
print(f"Fire is bound to {fire}; the pistol holds {loaded} of {full}")
sys.exit(0 if fire == ["F"] and loaded < full else 1)
PY
echo "options under Xvfb passed"
