#!/usr/bin/env bash
# End to end: vorlax-setup under Xvfb, typed at with xdotool.
#  1. No options file: the window's place, size and colours; a Czech nickname typed into the first
#     box, Tab to the others (85, an emptied box, 16), Escape; the file holds exactly those values.
#  2. An options file with another section: a new nickname typed, then SIGTERM; the file holds the
#     new nickname and keeps the other section.
#  3. The window manager's close (WM_DELETE_WINDOW) after typing into the third box saves too.
#  4. A save that cannot be written (a file size limit of 0): a message box says so on Escape, and
#     the old file stays byte for byte; SIGTERM then ends the program with status 1.
#  5. Data/Options.txt is a folder: a message box says so at start; SIGTERM ends the program with
#     status 1 and the folder is left alone.
#  6. A hand-written file (comments, an unknown section, blanks round '=', CR LF, a nickname in
#     UTF-8): the bit depth box changed, then SIGTERM; the file is the same byte for byte apart
#     from that one value.
# Usage: setup_under_xvfb.sh VORLAX_SETUP_BINARY  (SCREENSHOT_OUT=file.png keeps a picture of run 1)
set -euo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
setup_pid=""
xvfb_pid=""
trap 'stop_started "$setup_pid"; stop_xvfb; rm -rf "$work"' EXIT

. "$(dirname "$0")/start_xvfb.sh"
start_xvfb "$work"
# The letters typed that the server's keyboard map lacks get keys of their own before anything is
# typed: xdotool would otherwise map one for a moment around each press, and a program that reads
# the key after the map is put back (a loaded machine) sees another letter or none.
spare=$(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" { print $2 }' | tail -1)
[ -n "$spare" ] || { echo "FAIL: no spare key code on the Xvfb keyboard"; exit 1; }
xmodmap -e "keycode $spare = scaron Scaron"

mkdir -p "$work/Data"
# The font archive makes the folder the game's data folder (its content does not matter to setup).
: >"$work/Data/Fonts.vtd"
options="$work/Data/Options.txt"
fail() { echo "FAIL: $*"; [ -f "$work/setup.err" ] && cat "$work/setup.err"; exit 1; }

# Starts vorlax-setup in $work (extra shell words before the program, e.g. "ulimit -f 0;"). Its
# standard error goes through a pipe, which no file size limit stops.
start_setup() {
  (cd "$work" && eval "${1:-}" && exec "$bin") 2> >(cat >"$work/setup.err") &
  setup_pid=$!
}
# The visible windows named "Vorlax Setup", one "WIDTHxHEIGHT+X+Y" line each.
setup_windows() {
  for w in $(xdotool search --onlyvisible --name "^Vorlax Setup$" 2>/dev/null); do
    xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
      /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print w "x" h "+" x "+" y}'
  done
}
# Waits until a window of the given geometry is shown (or any other one with "other").
window_shown() {
  if [ "$1" = other ]; then
    setup_windows | grep -qv '^539x101+225+112$' && return 0
  else
    setup_windows | grep -qx "$1" && return 0
  fi
  running "$setup_pid" || fail "vorlax-setup ended early"
  return 1
}
wait_for_window() {
  wait_for 60 window_shown "$1" || fail "no window $1 in 60 s; windows: $(setup_windows | tr '\n' ' ')"
}
# Waits for the program to end and checks its exit status.
setup_ended() { ! running "$setup_pid"; }
expect_exit() {
  local status=0
  wait_for 60 setup_ended || fail "vorlax-setup did not end in 60 s"
  wait "$setup_pid" || status=$?
  setup_pid=""
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}
# The dialog's window takes the keyboard (and has it, as the server says).
focus_setup() {
  local win
  win=$(xdotool search --onlyvisible --name '^Vorlax Setup$' | head -1)
  xdotool windowfocus --sync "$win"
  has_focus() { [ "$(xdotool getwindowfocus)" = "$win" ]; }
  wait_for 60 has_focus || fail "the dialog did not take the keyboard"
}
# The window as it shows now, into file $1.
snap_window() { import -display "$DISPLAY" -window root -crop 539x101+225+112 +repage "$1"; }
same_picture() { cmp -s <(convert "$1" rgb:-) <(convert "$2" rgb:-); }
# Waits until the window shows something other than the picture in file $1 and has settled (the
# same twice in a row): the keys typed since that picture have reached the boxes. xdotool has sent
# them all before this is called, and the dialog takes every queued key before it redraws. Fails
# after 60 s.
typed_shown() {
  snap_window "$work/now1.png"
  same_picture "$work/now1.png" "$1" && return 1
  snap_window "$work/now2.png"
  same_picture "$work/now1.png" "$work/now2.png"
}
wait_for_typed() { wait_for 60 typed_shown "$1" || fail "the typed keys never showed in the window"; }
# Standard error goes through a pipe: waits up to 60 s for its reader to write the text out.
said() { grep -q "$1" "$work/setup.err" 2>/dev/null; }
wait_for_said() { wait_for 60 said "$1"; }
pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
# Pixels darker than the background (text) inside a rectangle W x H + X + Y of the window.
text_pixels() {
  convert "$work/shot.png" -crop "$1" +repage -colorspace Gray -threshold 60% -negate \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}

# ---- 1. no options file; Escape ----
start_setup
wait_for_window 539x101+225+112
# The first drawing may come a little after the window: wait for its frame, background and text.
drawn() {
  snap_window "$work/shot.png"
  [ "$(pixel 0 0)" = "178,178,178" ] && [ "$(pixel 1 1)" = "204,224,255" ] &&
    [ "$(text_pixels 121x15+140+35)" -gt 10 ]
}
wait_for 60 drawn || fail "the dialog was not drawn in 60 s"
if [ -n "${SCREENSHOT_OUT:-}" ]; then
  import -display "$DISPLAY" -window root -crop 559x121+215+102 +repage "$SCREENSHOT_OUT"
fi
for xy in "0 0" "538 0" "0 100" "538 100" "270 0" "0 50" "538 50" "270 100"; do
  [ "$(pixel $xy)" = "178,178,178" ] || fail "frame at $xy is $(pixel $xy)"
done
[ "$(pixel 1 1)" = "204,224,255" ] || fail "background at 1,1 is $(pixel 1 1)"
[ "$(pixel 300 20)" = "204,224,255" ] || fail "background at 300,20 is $(pixel 300 20)"
[ "$(pixel 200 95)" = "204,224,255" ] || fail "background under the boxes is $(pixel 200 95)"
# Text where the table puts it, nothing between the columns.
for box in 139x17+10+10 54x16+10+35 74x16+10+50 38x16+10+65 56x16+10+80 \
  121x15+140+35 121x15+140+50 121x15+140+65 121x15+140+80 65x16+270+50 213x16+270+65 259x16+270+80; do
  [ "$(text_pixels $box)" -gt 10 ] || fail "no text in $box"
done
[ "$(text_pixels 130x25+270+10)" -eq 0 ] || fail "text beside the nickname where none belongs"
[ "$(text_pixels 50x60+85+35)" -eq 0 ] || fail "text between the labels and the boxes"

focus_setup
xdotool key ctrl+a
xdotool type --delay 40 "Kryštof"
wait_for_typed "$work/shot.png"
snap_window "$work/shot.png"
xdotool key Tab && xdotool type --delay 40 "85"
xdotool key Tab BackSpace Tab && xdotool type --delay 40 "16"
wait_for_typed "$work/shot.png"
xdotool key Escape
expect_exit 0
printf '[Options]\nYourNick=Kry\232tof\nRefreshRate=85\nVSync=\nBitDepth=16\n' >"$work/expected"
cmp -s "$options" "$work/expected" || { od -c "$options"; fail "run 1 wrote an unexpected file"; }

# ---- 2. an existing file with another section; SIGTERM ----
printf '[Video]\nGamma=2\n' | cat - "$work/expected" >"$options"
start_setup
wait_for_window 539x101+225+112
focus_setup
snap_window "$work/before.png"
xdotool key ctrl+a
xdotool type --delay 40 "Pepa"
wait_for_typed "$work/before.png"
kill -TERM "$setup_pid"
expect_exit 0
grep -qx 'Gamma=2' "$options" || fail "the other section was lost: $(cat "$options")"
for line in YourNick=Pepa RefreshRate=85 VSync= BitDepth=16; do
  grep -qx "$line" "$options" || fail "no line $line after SIGTERM: $(cat "$options")"
done

# ---- 3. the window manager's close ----
start_setup
wait_for_window 539x101+225+112
focus_setup
snap_window "$work/before.png"
xdotool key Tab Tab && xdotool type --delay 40 "0"
wait_for_typed "$work/before.png"
python3 "$(dirname "$0")/wm_close.py" "$(xdotool search --onlyvisible --name '^Vorlax Setup$' | head -1)"
expect_exit 0
for line in Gamma=2 YourNick=Pepa RefreshRate=85 VSync=0 BitDepth=16; do
  grep -qx "$line" "$options" || fail "no line $line after the window manager's close: $(cat "$options")"
done

# ---- 4. the save cannot be written ----
cp "$options" "$work/before"
start_setup "ulimit -f 0;"
wait_for_window 539x101+225+112
focus_setup
xdotool key ctrl+a
xdotool type --delay 40 "Lost"
xdotool key Escape
wait_for_window other
cmp -s "$options" "$work/before" || fail "a failed save changed the file"
[ -z "$(find "$work/Data" -name 'Options.txt.*')" ] || fail "a temporary file was left behind"
kill -TERM "$setup_pid"
expect_exit 1
wait_for_said "could not be saved to Data/Options.txt: File too large" || fail "no message about the failed save"

# ---- 5. the options file cannot be read ----
rm "$options"
mkdir -p "$options/inside"
start_setup
wait_for_window other
kill -TERM "$setup_pid"
expect_exit 1
[ -d "$options/inside" ] || fail "the unreadable options were touched"
wait_for_said "could not be read" || fail "no message about the unreadable file"

# ---- 6. a hand-written file is edited in place ----
rm -rf "$options"
printf '; my own settings\r\n[Video]\r\nGamma = 2\r\n\r\n[Options]\r\nYourNick = \303\201d\303\241m\r\n' >"$options"
printf 'RefreshRate = 85\r\nVSync = 1\r\nBitDepth = 32   ; colours\r\n; the end' >>"$options"
sed 's/BitDepth = 32   ; colours/BitDepth = 16/' "$options" >"$work/expected"
start_setup
wait_for_window 539x101+225+112
focus_setup
snap_window "$work/before.png"
xdotool key Tab Tab Tab && xdotool type --delay 40 "16"
wait_for_typed "$work/before.png"
kill -TERM "$setup_pid"
expect_exit 0
cmp -s "$options" "$work/expected" || { od -c "$options"; fail "run 6 changed more than the bit depth"; }

echo "setup end-to-end run passed"
