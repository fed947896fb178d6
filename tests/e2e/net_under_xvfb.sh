#!/usr/bin/env bash
# End to end: a game played together by two windowed games side by side on one Xvfb display.
# Alpha hosts (--windowed --host --port P) and is in play at once, its menu closed. Bravo, whose
# options look for games on the loopback network's broadcast address, types into its console
# "servers P" (its message log must then show "127.0.0.1:P  default  1/8  Alpha") and "connect
# 127.0.0.1:P". Then each walks with the arrow keys in its own window: its view follows its
# soldier while the other window's view stays. Both windows must show both nicks in their score
# tables, the machine's own soldier in bold on top and the other below. The keys go to one window
# at a time, given the keyboard with xdotool, and Alpha's console stays closed while Bravo types.
#
# Text on the screen is compared pixel for pixel with the same text drawn by the game itself:
# headless runs with the same nicks (a host and a joiner, and a third machine that lists the
# games) render frames whose score tables and message log hold exactly the text looked for, as
# their state dumps confirm. The Xvfb server draws pixel for pixel as the headless renderer does.
# So that nothing of the world lies behind the score table, the hosts' one map is a floor under
# open sky with a pen on it.
# Usage: net_under_xvfb.sh VORLAX_BINARY MAKE_MAPS_BINARY  (SCREENSHOT_OUT=file.png keeps the last
# picture of both windows; KEEP_WORK=1 keeps the work folder with its pictures and logs)
set -euo pipefail
bin=$(readlink -f "$1")
make_maps=$(readlink -f "$2")
data="$(dirname "$bin")/Data"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
began=$(date +%s%N)
# The games still running, by process number: a number leaves the list once its game has been
# waited for, since after that it may be another program's.
pids=()
declare -A pid
xvfb_pid=""
. "$here/start_xvfb.sh"
# Ends every process this run started, by its id: the games first, then the X server.
cleanup() {
  stop_started "${pids[@]}"
  stop_xvfb
  if [ "${KEEP_WORK:-0}" = 1 ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  local f
  for f in "$work"/*/err; do [ -s "$f" ] && { echo "--- ${f#"$work"/}"; cat "$f"; }; done
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "${SCREENSHOT_OUT:-/dev/null}" 2>/dev/null
  exit 1
}
# The time since the start, for the lines that say how far the run got.
elapsed() {
  local t=$((($(date +%s%N) - began) / 100000000))
  echo "$((t / 10)).$((t % 10)) s"
}
export SDL_AUDIODRIVER=dummy
# A UDP port of ours, free on every address when chosen, below the kernel's range for port 0
# (net_games.py's free_port says why).
free_port() {
  python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); from net_games import free_port
print(free_port(address="0.0.0.0"))' "$here"
}

# The hosts' map, as default.map, the only one in their maps folder (so it is the menu's first
# map): a floor on row 60 with blocks hanging below it for a walk to show, and between fences on
# columns 40 and 60 from row 45 down a pen that keeps everyone where no wall lies behind the score
# table (22 rows above a soldier, 25 to 30 columns to his right), the message log or the console
# line (18 to 24 rows above him, to his left).
awk 'BEGIN {
  for (y = 1; y <= 96; y++) {
    row = ""
    for (x = 1; x <= 128; x++) {
      c = (y == 1 || y == 96 || x == 1 || x == 128 || y == 60) ? "#" : "."
      if ((x == 40 || x == 60) && y >= 45) c = "#"
      if (y >= 62 && y <= 64 && x % 6 < 2) c = "#"
      if (y == 57 && (x == 45 || x == 53)) c = "R"
      row = row c
    }
    print row
  }
}' >"$work/pen.txt"
"$make_maps" "$work/pen.txt" "$work/pen.map" >/dev/null || fail "make_maps could not make the map"

# machine NAME NICK [MORE]: a working folder with a Data/ of its own, the built data linked in and
# options of its own: the nick, and any further lines. A host's machine has the pen map alone.
machine() {
  local dir="$work/$1" f
  mkdir -p "$dir/Data"
  for f in "$data"/*; do
    case "$(basename "$f")" in
      Options.txt) ;;
      Maps)
        if [ "${1%alpha}" != "$1" ]; then
          mkdir "$dir/Data/Maps" && cp "$work/pen.map" "$dir/Data/Maps/default.map"
        else
          ln -s "$f" "$dir/Data/"
        fi
        ;;
      *) ln -s "$f" "$dir/Data/" ;;
    esac
  done
  printf '[Options]\nYourNick=%s\n%s' "$2" "${3:-}" >"$dir/Data/Options.txt"
}
# start NAME ARGS...: the game in machine NAME's folder, its output in out and err there; its
# process id in pid[NAME].
start() {
  local name=$1
  shift
  (cd "$work/$name" && exec "$bin" "$@") >"$work/$name/out" 2>"$work/$name/err" &
  pids+=($!)
  pid[$name]=$!
}
# forget PID: a game that has been waited for leaves the list of those to end.
forget() {
  local p kept=()
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  pids=("${kept[@]}")
}
# host NAME ARGS...: starts machine NAME as a host (ARGS, then --port P on a free port of ours)
# and waits until it says that it hosts; when it says instead that it cannot host on P (another
# program took the port after it was found free), starts it again on another. The port is then
# port_of[NAME].
declare -A port_of
host() {
  local name=$1 p until
  shift
  for _ in $(seq 20); do
    p=$(free_port)
    start "$name" "$@" --port "$p"
    until=$((SECONDS + 60))
    while ! grep -q "^Cannot host a game on port $p:" "$work/$name/err"; do
      if grep -q "^Hosting a game on port $p\$" "$work/$name/err"; then
        port_of[$name]=$p
        return 0
      fi
      if ! running "${pid[$name]}"; then
        grep -q "^Cannot host a game on port $p:" "$work/$name/err" && break
        fail "$name ended before it hosted"
      fi
      [ $SECONDS -lt $until ] || fail "$name said neither that it hosts on port $p nor that it cannot in 60 s"
      sleep 0.05
    done
    wait "${pid[$name]}" || true
    forget "${pid[$name]}"
  done
  fail "20 ports in a row were taken before $name could open one"
}
discovery=$'\n[Net]\nDiscoveryAddress=127.255.255.255\n'
machine alpha Alpha
machine bravo Bravo "$discovery"
machine ref_alpha Alpha
machine ref_bravo Bravo
machine ref_finder Bravo "$discovery"

# The references for the score tables: a headless host and joiner with the same nicks. The host
# plays the default map as the windowed one does, from its start; each renders a few frames
# after the join. The host plays on a while so that its joiner's last ticks are not left waiting
# for it.
frames=$'tick 35\nrender score1.png\ntick 35\nrender score2.png\ntick 35\nrender score3.png\n'
printf 'net wait-players 2\n%stick 70\n' "$frames" >"$work/ref_alpha/script"
printf 'net wait-players 2\n%sdump state.json\n' "$frames" >"$work/ref_bravo/script"
host ref_alpha --headless --host --script script
start ref_bravo --headless --connect "127.0.0.1:${port_of[ref_alpha]}" --script script

start_xvfb "$work" 2048x768x24
# Two windows drawn by the processor (Xvfb has no graphics card) at 30 frames a second, not the
# display's 60: the checks look at what the views show, and on a machine of two processors the
# drawing of both at 60 left a game too little time for its ticks.
host alpha --windowed --fps-cap 30 --host
port=${port_of[alpha]}
start bravo --windowed --fps-cap 30

# shot: the whole screen into shot.png; grab GEOMETRY FILE: a part of it.
shot() { import -display "$DISPLAY" -window root "$work/shot.png"; }
grab() { import -display "$DISPLAY" -window root -crop "$1" +repage "$2"; }
# crop FILE GEOMETRY OUT
crop() { convert "$1" -crop "$2" +repage "$3"; }
# same FILE_A FILE_B: the two pictures are the same pixel for pixel.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
changed_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
pixel() {
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
# Pixels of the picture other than the backdrop's clear colour.
not_backdrop() {
  convert "$1" -fill black -opaque 'rgb(223,234,255)' -fill white +opaque black -format '%[fx:int(w*h*mean+0.5)]' info:
}
# Text on its panel over the plain backdrop only: every pixel the panel over the clear colour
# (233, 239, 255) or a blend of it with the text's dark grey (56, 56, 56), in the same proportion
# in red, green and blue; and some text there is.
plain_text() {
  [ "$(convert "$1" -fx 'ar=(233/255-r)/(177/255); ag=(239/255-g)/(183/255); ab=(1-b)/(199/255);
    max(abs(ar-ag),abs(ag-ab))' -format '%[fx:int(1000*maxima)]' info:)" -le 20 ] && [ "$(not_backdrop "$1")" -ge 20 ]
}
alive() {
  if ! kill -0 "${pid[alpha]}" 2>/dev/null || ! kill -0 "${pid[bravo]}" 2>/dev/null; then fail "a game ended"; fi
}

# The visible window of a game, by its process (looked up each time: SDL may show a short-lived
# window first).
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "Vorlax" 2>/dev/null | tail -1 || true; }
# placed PID X: the game's window is 1024 x 768 at (X, 0); moved there when it is not.
placed() {
  local win geometry
  alive
  win=$(window_of "$1")
  [ -n "$win" ] || return 1
  geometry=$(xdotool getwindowgeometry --shell "$win" 2>/dev/null | tr '\n' ' ' || true)
  case "$geometry" in *"X=$2 Y=0 WIDTH=1024 HEIGHT=768"*) return 0 ;; esac
  xdotool windowmove "$win" "$2" 0 2>/dev/null || true
  return 1
}
# Both menus are shown, each in its place: the clear colour in the band above the menu's picture.
menus_shown() {
  placed "${pid[alpha]}" 0 && placed "${pid[bravo]}" 1024 && shot &&
    [ "$(pixel 1000 110)" = "223,234,255" ] && [ "$(pixel 2024 110)" = "223,234,255" ]
}
wait_for 60 menus_shown || fail "the two windows did not show their menus side by side"
echo "both menus shown side by side after $(elapsed)"
# focus PID: the game's window takes the keyboard.
focus() {
  local win
  win=$(window_of "$1")
  xdotool windowfocus --sync "$win"
  [ "$(xdotool getwindowfocus)" = "$win" ] || fail "the window of process $1 did not take the keyboard"
}

# The host is in play from its start, its menu closed: the HUD's health bar shows, blue where the
# menu's picture is pale.
focus "${pid[alpha]}"
in_match() {
  shot
  [ "$(convert "$work/shot.png" -format "%[fx:int(255*(p{$(($1 + 110)),660}.b-p{$(($1 + 110)),660}.r))]" info:)" -ge 80 ]
}
wait_for 60 in_match 0 || fail "the host's match did not start"
echo "the host's match started after $(elapsed)"

# The reference for the SERVERS line: a headless machine lists the games on port P while the host
# plays alone (and Bravo types).
printf 'exec servers %s\nrender servers.png\ndump state.json\n' "$port" >"$work/ref_finder/script"
start ref_finder --headless --script script
# ended NAME: waits for the headless run of machine NAME to end, which must end well.
ended() {
  local status=0 until=$((SECONDS + 60))
  while running "${pid[$1]}"; do
    [ $SECONDS -lt $until ] || fail "the headless run of $1 still runs after 60 s"
    sleep 0.05
  done
  wait "${pid[$1]}" || status=$?
  forget "${pid[$1]}"
  [ $status -eq 0 ] || fail "the headless run of $1 ended with status $status"
}

# Bravo's console: the grave accent opens it, then keys are typed one at a time, each when the
# console line (under the open console's twenty log lines) shows the one before; a key whose
# press the window missed is tapped again.
console_line=600x15+1034+308
line_changed() { grab $console_line "$work/line_now.png" && ! same "$work/line_before.png" "$work/line_now.png"; }
# type_key [MODIFIER] KEY: a modifier is held for a while around the tap, so that the tick that
# sees the tap sees it held too.
type_key() {
  local key=${*: -1} modifier=""
  [ $# -eq 2 ] && modifier=$1
  for _ in 1 2 3; do
    if [ -n "$modifier" ]; then
      xdotool keydown "$modifier"
      sleep 0.1
      xdotool keydown "$key" keyup "$key"
      sleep 0.1
      xdotool keyup "$modifier"
    else
      xdotool keydown "$key" keyup "$key"
    fi
    if wait_for 10 line_changed; then
      mv "$work/line_now.png" "$work/line_before.png"
      sleep 0.09 # with the screenshot's own time, the repeat delay's three ticks
      return 0
    fi
  done
  fail "the key $* changed nothing in Bravo's console"
}
# type_line TEXT: letters, the space and the full stop as themselves, digits on the keypad, the
# colon as Shift with the semicolon key.
type_line() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case "$c" in
      [a-z]) type_key "$c" ;;
      [0-9]) type_key "KP_$c" ;;
      ' ') type_key space ;;
      .) type_key period ;;
      :) type_key Shift_L semicolon ;;
      *) fail "no key for '$c'" ;;
    esac
  done
}
# console_closed X: nothing but the backdrop where the console line of the window at X would be.
console_closed() { grab "30x15+$(($1 + 10))+98" "$work/prompt.png" && [ "$(not_backdrop "$work/prompt.png")" = 0 ]; }
host_console_closed() { console_closed 0 || fail "Bravo's keys reached Alpha's console"; }
focus "${pid[bravo]}"
grab $console_line "$work/line_before.png"
type_key grave
type_line "servers $port"
type_key Return
host_console_closed
type_key grave # closed, its log shows its six newest lines on the backdrop, as the headless frame does
servers_line="127.0.0.1:$port  default  1/8  Alpha"
# One SERVERS waits a short while for answers, which a busy machine may send later: the headless
# finder is asked again until it lists the host, its newest line.
finder_listed() {
  python3 - "$work/ref_finder/state.json" "$servers_line" <<'EOF'
import json, sys
log = json.load(open(sys.argv[1]))["Console"]["Log"]
sys.exit(0 if log and log[-1] == sys.argv[2] else f"its newest log lines: {log[-3:]}")
EOF
}
ended ref_finder
until=$((SECONDS + 60))
until finder_listed; do
  [ $SECONDS -lt $until ] || fail "the headless SERVERS run did not list the host in 60 s"
  start ref_finder --headless --script script
  ended ref_finder
done
# The message log's six lines are 15 px apart, the newest at y = 83.
log_slot() { echo "500x15+$((10 + $2))+$((8 + 15 * $1))"; }
crop "$work/ref_finder/servers.png" "$(log_slot 5 0)" "$work/ref_servers.png"
plain_text "$work/ref_servers.png" || fail "no plain SERVERS line in the headless frame"
# The line shows among the last six of Bravo's log (the bots behind its menu may chat meanwhile).
listed() {
  local slot
  shot
  for slot in 0 1 2 3 4 5; do
    crop "$work/shot.png" "$(log_slot $slot 1024)" "$work/slot.png"
    same "$work/slot.png" "$work/ref_servers.png" && return 0
  done
  return 1
}
# Bravo asks again until it is listed.
until=$((SECONDS + 60))
until wait_for 5 listed; do
  [ $SECONDS -lt $until ] || fail "Bravo's message log does not show the line '$servers_line' in 60 s"
  type_key grave
  type_line "servers $port"
  type_key Return
  type_key grave
done
echo "Bravo's log shows '$servers_line' after $(elapsed)"

# The references are ready by now: the joiner's dump shows both nicks in the match.
ended ref_alpha
ended ref_bravo
python3 - "$work/ref_bravo/state.json" <<'EOF' || fail "the headless joiner's match is not Alpha's and Bravo's"
import json, sys
s = json.load(open(sys.argv[1]))
names = [x["Name"] for x in s["Soldiers"] if x["Active"]]
held = s["HeldByPlayer"]
sys.exit(0 if names == ["Alpha", "Bravo"] and held == [True, True] + [False] * 6 else f"{names}, held {held}")
EOF
# The score table's rows under its line of column names: the name column, 15 px apart from y = 21.
score_row() { echo "88x15+$((796 + $2))+$((21 + 15 * ($1 - 1)))"; }
# reference MACHINE ROW OUT: that row of the first of the machine's frames where it is plain text.
reference() {
  local i
  for i in 1 2 3; do
    crop "$work/$1/score$i.png" "$(score_row "$2" 0)" "$3"
    plain_text "$3" && return 0
  done
  fail "no plain text in score row $2 of the frames of $1"
}
reference ref_alpha 1 "$work/ref_alpha_bold.png"  # the host sees itself on top: Alpha in bold
reference ref_alpha 2 "$work/ref_bravo_plain.png" # then Bravo
reference ref_bravo 1 "$work/ref_bravo_bold.png"  # the joiner: Bravo in bold
reference ref_bravo 2 "$work/ref_alpha_plain.png" # then Alpha

focus "${pid[bravo]}"
type_key grave
type_line "connect 127.0.0.1:$port"
type_key Return
host_console_closed
# Both windows' score tables hold both nicks.
row_is() { crop "$work/shot.png" "$(score_row "$1" "$2")" "$work/row.png" && same "$work/row.png" "$3"; }
tables_show() {
  alive
  # A joiner that cannot join says why and ends its net game with the net-stats line.
  if grep -q '^net-stats ' "$work/bravo/err"; then
    fail "Bravo's net game ended: $(grep -v '^net-stats ' "$work/bravo/err" | tail -1)"
  fi
  shot
  row_is 1 0 "$work/ref_alpha_bold.png" && row_is 2 0 "$work/ref_bravo_plain.png" &&
    row_is 1 1024 "$work/ref_bravo_bold.png" && row_is 2 1024 "$work/ref_alpha_plain.png"
}
wait_for 60 tables_show || fail "Bravo did not join Alpha's game: the score tables do not show both nicks"
grep -q "^Bravo has joined the game$" "$work/alpha/err" || fail "the host did not say that Bravo joined"
console_closed 1024 || fail "Bravo's console stayed open when it joined"
echo "both score tables show Alpha and Bravo after $(elapsed)"

# Both play: each in turn walks with the arrows, and its view follows its soldier while the other
# window's view stays (but for the walking soldier, where it is in sight). Before each walk the
# views have settled: the camera eases after its soldier for a while.
grab_both() { grab 1024x768+0+0 "$work/$1_0.png" && grab 1024x768+1024+0 "$work/$1_1024.png"; }
settled() {
  grab_both now
  local a b
  a=$(changed_pixels "$work/before_0.png" "$work/now_0.png")
  b=$(changed_pixels "$work/before_1024.png" "$work/now_1024.png")
  mv "$work/now_0.png" "$work/before_0.png"
  mv "$work/now_1024.png" "$work/before_1024.png"
  [ "${a%% *}" -lt 3000 ] 2>/dev/null && [ "${b%% *}" -lt 3000 ] 2>/dev/null
}
walk() {
  local x=$2 other=$((1024 - $2)) key moved still
  focus "$1"
  # The walking window's view has followed its soldier (the picture taken then shows both).
  followed() {
    grab_both walked
    moved=$(changed_pixels "$work/before_$x.png" "$work/walked_$x.png")
    still=$(changed_pixels "$work/before_$other.png" "$work/walked_$other.png")
    [ "${moved%% *}" -gt 20000 ] 2>/dev/null
  }
  for key in Right Left; do
    grab_both before
    wait_for 60 settled || fail "the views do not settle"
    # A walk of 0.6 s: the key held that long.
    xdotool keydown "$key"
    sleep 0.6
    xdotool keyup "$key"
    # A soldier against a wall does not move: then the other way.
    wait_for 10 followed && break
  done
  [ "${moved%% *}" -gt 20000 ] 2>/dev/null ||
    fail "the view in the window at x=$x did not follow its walking soldier ($moved pixels changed)"
  # A view that pans changes about as many pixels as the walker's own; what else moves in the still
  # view (bots, shots, a line of the log) is far less, however long a busy machine makes the walk.
  [ "$((2 * ${still%% *}))" -lt "${moved%% *}" ] 2>/dev/null ||
    fail "the view in the window at x=$other moved while the soldier of the window at x=$x walked ($still pixels changed)"
  echo "walked $key in the window at x=$x: $moved pixels changed there, $still in the other"
}
# A joiner that takes a seat no bot held waits for his first spawn: both soldiers are in play
# (their HUDs show the health bar) before anyone walks.
both_in_match() { in_match 0 && in_match 1024; }
wait_for 60 both_in_match || fail "the two soldiers did not both come into play"
walk "${pid[alpha]}" 0
walk "${pid[bravo]}" 1024

# After the walks both tables still hold both nicks.
wait_for 60 tables_show || fail "after the walks, the score tables do not show both nicks in both windows"
cp "$work/shot.png" "${SCREENSHOT_OUT:-/dev/null}" 2>/dev/null || true
echo "net game under Xvfb passed in $(elapsed)"
