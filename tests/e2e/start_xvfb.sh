# Sourced by the Xvfb scripts: start_xvfb WORK_DIR [SCREEN] starts a server (SCREEN as Xvfb's -screen
# takes it, 1024x768x24 unless given), sets xvfb_pid
# and exports DISPLAY. Xvfb picks a free display itself and writes its number once it
# accepts clients, so the display used is the one this server opened, never another that happens
# to answer.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768x24}" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$1/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start"; cat "$1/xvfb.log"; exit 1; }
    sleep 0.1
  done
  [ -s "$1/display" ] || { echo "Xvfb reported no display within 20 s"; exit 1; }
  export DISPLAY=":$(head -1 "$1/display")"
}
