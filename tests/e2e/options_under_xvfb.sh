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

# Main page: New Game, Play Together, Replays, Options, Exit.
key Down; key Down; key Down; key space # Options: Player, Controls, Sound, Screen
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

# A match: back to the main page, New Game (it opens on Start Game), Start; F held once the
# player is in play (the HUD's health bar shows, blue where the menu's picture is pale).
key Escape; key Escape; key Up; key Up; key Up; key space; key space
blue() { convert "$work/shot.png" -format "%[fx:int(255*(p{$1,$2}.b-p{$1,$2}.r))]" info:; }
in_match() { alive; shot; [ "$(blue 110 660)" -ge 80 ] && [ "$(blue 140 660)" -ge 80 ]; }
wait_for 60 in_match || fail "no match started"
# F held in short strokes until the heads-up display's ammo bar (100-200 x 715-725, blue when
# full) shows the pistol short of full: the soldier is in play and fired, however slow the machine.
ammo_spent() { in_match && [ "$(blue 195 720)" -lt 80 ]; }
fire_once() { xdotool keydown f; sleep 0.3; xdotool keyup f; sleep 0.2; ammo_spent; }
wait_for 60 fire_once || fail "F held in play never spent a round of the pistol"
# Closed as a window manager closes it (not by the menu's Exit, which a replay plays up to as
# the end of the program): the recording ends whole and plays back to its last tick.
kill -TERM "$game_pid"
ended() { ! running "$game_pid"; }
wait_for 60 ended || fail "the game did not end when asked to"
status=0
wait $game_pid || status=$?
game_pid=""
[ $status -eq 0 ] || fail "game exited with $status"

# Watched back tick by tick, the recording shows F bound to Fire and the pistol short of full at
# some tick (at the end it may be full again: reloaded, or the soldier killed and back).
watch_dumps() {
  python3 - "$bin" "$work" <<'PY'
import json, os, subprocess, sys
binary, work = sys.argv[1], sys.argv[2]
def watch(script):
    subprocess.run([binary, "--headless", "--replay", f"{work}/run.vrp", "--watch"], input=script, text=True,
                   cwd=f"{work}/game", check=True, stdout=subprocess.DEVNULL, stderr=open(f"{work}/replay.err", "w"))
watch(f"dump {work}/length.json\n")
length = json.load(open(f"{work}/length.json"))["Replay"]["Length"]
steps = length // 5 + 1
watch("".join(f"tick 5\ndump {work}/watched{i}.json\n" for i in range(steps)))
fired = False
for i in range(steps):
    d = json.load(open(f"{work}/watched{i}.json"))
    os.remove(f"{work}/watched{i}.json")
    fire = d["Bindings"]["Keys"]["Fire"]
    loaded, full = d["Soldiers"][0]["Weapons"][0]["Loaded"], d["WeaponCatalogue"][0]["Loaded"]
    fired = fired or (fire == ["F"] and loaded < full)
print(f"{length} ticks watched; Fire is bound to {fire}; the pistol {'was' if fired else 'was never'} short of full")
sys.exit(0 if fired else 1)
PY
}
watch_dumps || fail "the recording does not show F firing: $(cat "$work/replay.err")"
echo "options under Xvfb passed"
