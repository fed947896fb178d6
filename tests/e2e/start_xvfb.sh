# Sourced by the Xvfb scripts.
#
# start_xvfb WORK_DIR [SCREEN] starts a server (SCREEN as Xvfb's -screen takes it, 1024x768x24
# unless given), sets xvfb_pid and exports DISPLAY. Xvfb picks a free display itself and writes its
# number once it accepts clients, so the display used is the one this server opened, never another
# that happens to answer. -noreset: without it the server resets when its last fully connected
# client leaves and drops a client that is still connecting (a second display connection of a
# program, or the program itself while an xdotool leaves), which on a busy machine ends a test at
# random with "Can't open display".
#
# stop_xvfb ends that server and waits for it to be gone, so that no server of ours outlives the
# script; stop_started PID... does the same for any process the script started. wait_for polls a
# condition with a deadline.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 "${2:-1024x768x24}" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local until=$((SECONDS + 60))
  while [ ! -s "$1/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start"; cat "$1/xvfb.log"; exit 1; }
    [ $SECONDS -lt $until ] || { echo "Xvfb reported no display within 60 s"; cat "$1/xvfb.log"; exit 1; }
    sleep 0.05
  done
  export DISPLAY=":$(head -1 "$1/display")"
}
stop_xvfb() {
  stop_started "${xvfb_pid:-}"
  xvfb_pid=""
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds; false after SECONDS. Between two
# tries it waits a fifth of a second: most commands take pictures of the screen and compare them,
# which on a machine of two processors would otherwise take the games' own time from them.
wait_for() {
  local until
  until=$(($(date +%s%N) + $(awk "BEGIN { print int($1 * 1000) }") * 1000000))
  shift
  while :; do
    "$@" && return 0
    [ "$(date +%s%N)" -lt $until ] || return 1
    sleep 0.2
  done
}

# our_child PID: the process of that number is still a child of this shell. The shell reaps a
# child that ends by itself, and its number may then be given to another program: such a number
# is no longer ours to signal.
our_child() {
  [ -n "$1" ] && [ "$(awk '/^PPid:/ { print $2 }' "/proc/$1/status" 2>/dev/null)" = "$BASHPID" ]
}
# running PID: that child of this shell has not ended.
running() {
  our_child "$1" && [ "$(sed 's/.*) //; s/ .*//' "/proc/$1/stat" 2>/dev/null)" != Z ]
}
# stop_started PID...: ends the processes this shell started, by the numbers it kept (empty ones
# and those no longer its children are passed over): SIGTERM, SIGKILL to any still running after
# 10 s, and waits for each. It runs in EXIT traps under `set -e`, where any failing step would
# end the trap and change the script's status: a process that ends between the look and the
# signal, and the status a process ends with, are no failure of the script's (`|| true`).
stop_started() {
  local p until=$((SECONDS + 10))
  for p in "$@"; do our_child "$p" && kill "$p" 2>/dev/null || true; done
  for p in "$@"; do
    while running "$p" && [ $SECONDS -lt $until ]; do sleep 0.05; done
    our_child "$p" && kill -9 "$p" 2>/dev/null || true
    [ -n "$p" ] && wait "$p" 2>/dev/null || true
  done
  return 0
}
