# Sourced by the scripts that play the windowed game under Xvfb: pictures of the screen and keys
# that wait for what they do. The script defines `work` (its folder), `alive` (fails when the
# game has ended) and `fail MESSAGE`; wait_for comes from start_xvfb.sh.
# shot [FILE]: the screen now, into shot.png (or FILE in the work folder).
shot() { import -display "$DISPLAY" -window root "$work/${1:-shot.png}"; }
changed_pixels() { compare -metric AE "$work/$1" "$work/$2" null: 2>&1 || true; }
# The screen has settled: the same picture twice in a row (kept in shot.png).
settled() {
  shot prev.png
  shot
  [ "$(changed_pixels prev.png shot.png)" = 0 ]
}
# moved_on N: the screen shows something else than before.png, more than N pixels changed.
moved_on() {
  alive
  shot
  local n
  n=$(changed_pixels before.png shot.png)
  [ "${n%% *}" -gt "$1" ] 2>/dev/null
}
# tap KEY: a tap of KEY once the screen has settled, and a wait until the screen shows its effect
# (the least a key does in the menu, a setting's value changed on the new-game page, changes 68 pixels).
# The menu reads held keys each tick and acts at most every 5 ticks: a tap is a short hold, and
# after the effect shows the menu is given its 5 ticks (0.15 s) before the next key.
tap() {
  wait_for 60 settled || fail "the screen does not settle"
  cp "$work/shot.png" "$work/before.png"
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  wait_for 60 moved_on 20 || fail "the key $1 changed nothing on the screen ($(changed_pixels before.png shot.png) pixels)"
  sleep 0.15
}
# exit_through_menu: the menu's Exit, its last item, chosen: Down held until the selection can go
# no further (the menu moves every 5 ticks while it is held), then, once the screen has settled,
# Space; waits for the game (game_pid) to end and leaves its exit status in `status`.
exit_through_menu() {
  xdotool keydown Down; sleep 1.5; xdotool keyup Down
  wait_for 60 settled || fail "the screen does not settle"
  sleep 0.15
  xdotool keydown space; sleep 0.1; xdotool keyup space
  ended() { ! running "$game_pid"; }
  wait_for 60 ended || fail "the menu's Exit did not end the game"
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
}
