#!/usr/bin/env bash
# End to end: text typed into the real program under Xvfb comes out exactly as typed. The game
# runs full screen, recording a replay; xdotool types "say hello, world? 123" at a 30 ms pace
# into the console over the menu and presses Enter, starts a match, and types the same through
# the chat key's prompt and Enter; then the window is closed as a window manager closes it (a
# typed QUIT would end the replay too before its log could be read). Played back headless, the
# replay verifies and its message log holds both lines: the console's SAY, and the chat line with
# the words as typed.
# Usage: type_under_xvfb.sh VORLAX_BINARY
set -euo pipefail
bin=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'stop_started "$game_pid"; stop_xvfb; rm -rf "$work"' EXIT
game_pid=""
xvfb_pid=""

. "$here/start_xvfb.sh"
start_xvfb "$work"

fail() {
  echo "FAIL: $*"
  echo "--- the game's standard error"
  cat "$work/game.err" 2>/dev/null || true
  exit 1
}
export SDL_AUDIODRIVER=dummy
cd "$(dirname "$bin")"
"$bin" --record "$work/typed.vrp" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

# wait_for SECONDS CONDITION...: polls the condition until it holds or the time is up. A game
# that has ended fails the wait unless the condition holds once it has (the wait for its end).
wait_for() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    running "$game_pid" || "$@" || fail "the game ended early"
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1
  done
}
shot() { import -display "$DISPLAY" -window root "$work/shot.png"; }
# crop GEOMETRY OUT: that part of a fresh screenshot.
crop() { shot && convert "$work/shot.png" -crop "$1" +repage "$2"; }
# differs A B: the two pictures are not the same.
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]; }
window_up() { xdotool search --name "Vorlax" >/dev/null 2>&1; }
pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
menu_shown() { shot && [ "$(pixel 1000 110)" = "223,234,255" ] && [ "$(pixel 5 760)" != "0,0,0" ]; }
wait_for 60 window_up || fail "no window within 60 s"
wait_for 60 menu_shown || fail "the menu did not show within 60 s"
win=$(xdotool search --name "Vorlax" | head -1)
xdotool windowactivate --sync "$win" 2>/dev/null || true
tap() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

# The open console's translucent panel covers the band above the menu's picture, whose clear
# colour shows again when it closes.
console_open() { shot && [ "$(pixel 1000 110)" != "223,234,255" ]; }
tap grave
wait_for 60 console_open || fail "the console did not open"
xdotool type --delay 30 "say hello, world? 123"
xdotool key Return
tap grave
wait_for 60 menu_shown || fail "the console did not close"

# A match: the new-game page, the start column, start. The match is on when the HUD's health bar
# shows at the bottom left (blue where the menu's picture is pale).
blue() { convert "$work/shot.png" -format "%[fx:int(255*(p{$1,$2}.b-p{$1,$2}.r))]" info:; }
in_match() { shot && [ "$(blue 110 660)" -ge 80 ] && [ "$(blue 140 660)" -ge 80 ]; }
xdotool keydown space keyup space
sleep 0.5
tap Right
sleep 0.5
tap space
wait_for 60 in_match || fail "no match started: the HUD's health bar never showed"

# The chat prompt opens above the status block with a press of T, which types nothing; its text
# is in the chat's own blue, which nothing else there is.
prompt=400x15+10+620
chat_blue() {
  crop $prompt "$work/prompt.png" &&
    convert "$work/prompt.png" -fx '(r<0.25 && g<0.45 && b>0.5 && b-r>0.3) ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info:
}
chat_open() { [ "$(chat_blue)" -ge 20 ]; }
chat_closed() { [ "$(chat_blue)" -le 2 ]; }
wait_for 60 chat_closed || fail "something blue stands where the chat prompt shows"
tap t
wait_for 60 chat_open || fail "the chat prompt did not open"
xdotool type --delay 30 "say hello, world? 123"
xdotool key Return

# Closing the window ends the game and its recording; the chat line said before is in it once its
# prompt has closed.
wait_for 60 chat_closed || fail "the chat prompt did not close"
python3 "$here/wm_close.py" "$win"
until=$((SECONDS + 60))
while running "$game_pid"; do
  [ $SECONDS -lt $until ] || fail "closing the window did not end the game within 60 s"
  sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=""
[ $status -eq 0 ] || fail "the game ended with status $status"

# Played back headless: the replay verifies, and the log holds exactly what was typed.
"$bin" --headless --replay "$work/typed.vrp" --verify >"$work/verify.out" 2>&1 ||
  { cat "$work/verify.out"; fail "the replay of the session does not verify"; }
echo dump | "$bin" --headless --replay "$work/typed.vrp" >"$work/dump.json" 2>"$work/replay.err" ||
  { cat "$work/replay.err"; fail "the replay of the session does not play"; }
python3 - "$work/dump.json" <<'EOF' || fail "the typed lines are not in the log"
import json, sys
text = open(sys.argv[1]).read()
state = json.loads(text[text.index("{"):])
log = state["Console"]["Log"]
nick = state["Soldiers"][0]["Name"]
want = [nick + " : hello, world? 123", nick + " : say hello, world? 123"]
missing = [line for line in want if line not in log]
sys.exit(f"missing {missing}; the log ends {log[-14:]}" if missing else 0)
EOF
echo "typed text came out as typed, through the console and the chat prompt"
