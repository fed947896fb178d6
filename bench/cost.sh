#!/usr/bin/env bash
# What the game costs the machine, against a bare SDL/OpenGL window that only clears (the floor
# the driver sets). Starts both windowed under Xvfb and reports the medians over RUNS runs of:
#   - the time from exec to the first frame shown, and the resident memory in the menu;
#   - the resident memory in an 8-soldier match (typed into the console with xdotool);
#   - frames and processor time per second, idle in the menu, at --fps-cap 0, 60 and 30;
#   - the headless runner with a one-tick script: whole-process time and peak memory, with no
#     SDL_AUDIODRIVER set, with SDL's dummy driver and with --no-sound.
# "bare+tex" is the bare window drawing one texture of the atlas's size: the driver's floor for a
# program that draws textures at all.
# Usage: bench/cost.sh BUILD_DIR [RUNS]   (needs xvfb, xdotool: scripts/setup.sh installs them)
set -euo pipefail
build=$(readlink -f "${1:-build}")
runs=${2:-7}
seconds=${MEASURE_SECONDS:-3}
game="$build/vorlax"
bare="$build/bare_window"
[ -x "$game" ] && [ -x "$bare" ] || { echo "build vorlax and bare_window first"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
trap 'stop_xvfb; rm -rf "$work"' EXIT
. "$(dirname "$0")/../tests/e2e/start_xvfb.sh"
start_xvfb "$work"
export SDL_AUDIODRIVER=dummy
cd "$build"

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f\n", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo "-"; }
# The value after a word in a measure line.
field() { awk -v k="$1" '{for (i = 1; i < NF; i++) if ($i == k) print $(i + 1)}'; }

# One measured run: PROGRAM ARGS...; writes first-frame seconds, menu RSS, frames/s and CPU/s.
measure_run() {
  local t0 out pid line
  out="$work/run.out"
  t0=$EPOCHREALTIME
  "$@" >"$out" 2>"$work/run.err" &
  pid=$!
  sleep $((seconds - 1))
  local rss
  rss=$(rss_mb $pid)
  wait $pid || { echo "run failed: $*" >&2; cat "$work/run.err" >&2; return 1; }
  line=$(cat "$out")
  awk -v t0="$t0" -v at="$(echo "$line" | field first-frame-at)" -v rss="$rss" \
    -v f="$(echo "$line" | field frames)" -v s="$(echo "$line" | field seconds)" \
    -v c="$(echo "$line" | field cpu-seconds)" \
    'BEGIN {printf "%.3f %s %.1f %.1f\n", at - t0, rss, f / s, 100 * c / s}'
}

report_idle() {  # NAME CAP PROGRAM...
  local name=$1 cap=$2
  shift 2
  : >"$work/rows"
  for _ in $(seq "$runs"); do measure_run "$@" >>"$work/rows"; done
  printf "%-8s cap %-3s  first frame %6s s  menu RSS %6s MB  %6s frames/s  CPU %5s %%\n" "$name" "$cap" \
    "$(cut -d' ' -f1 "$work/rows" | median)" "$(cut -d' ' -f2 "$work/rows" | median)" \
    "$(cut -d' ' -f3 "$work/rows" | median)" "$(cut -d' ' -f4 "$work/rows" | median)"
}

echo "medians of $runs runs, $seconds s each, $(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)"
for cap in 60 30 0; do
  report_idle game "$cap" "$game" --windowed --fps-cap "$cap" --measure "$seconds"
  report_idle bare "$cap" "$bare" "$seconds" "$cap"
done
report_idle bare+tex 60 "$bare" "$seconds" 60 2048x639

# Presses a key the way a player does: the game reads held keys once a tick, so a press that is
# shorter than a tick may be missed.
press() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.2; }

# An 8-soldier match, started from the menu as a player would.
: >"$work/match"
for _ in $(seq "$runs"); do
  "$game" --windowed --measure 10 >/dev/null 2>"$work/run.err" &
  pid=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --name "Vorlax" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.1
  done
  sleep 2
  # New Game; the soldier count column, up to 8; the start column; start.
  press space
  press Left
  for _ in 1 2 3 4 5 6; do press Up; done
  press Right
  press Right
  press space
  sleep 2
  rss_mb $pid >>"$work/match"
  [ -n "${MATCH_SHOT:-}" ] && import -display "$DISPLAY" -window root "$MATCH_SHOT"
  wait $pid || true
done
printf "game 8-soldier match RSS %s MB\n" "$(median <"$work/match")"

# The headless runner: start, one tick, exit. Without SDL_AUDIODRIVER no audio device is opened
# (a library that plays nothing stands in); with the dummy driver the mixer starts and decodes the
# track; --no-sound has no sound module at all.
printf 'tick\n' >"$work/tick.txt"
for mode in "no variable" "dummy driver" "--no-sound"; do
  : >"$work/headless"
  for _ in $(seq "$runs"); do
    case $mode in
      "no variable") run=(env -u SDL_AUDIODRIVER "$game" --headless) ;;
      "dummy driver") run=(env SDL_AUDIODRIVER=dummy "$game" --headless) ;;
      *) run=(env -u SDL_AUDIODRIVER "$game" --headless --no-sound) ;;
    esac
    t0=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/time.out" "${run[@]}" --script "$work/tick.txt" >/dev/null
    t1=$EPOCHREALTIME
    echo "$t0 $t1 $(cat "$work/time.out")" >>"$work/headless"
  done
  printf "headless one tick %-12s %6s ms  peak RSS %s MB\n" "$mode" \
    "$(awk '{printf "%.1f\n", ($2 - $1) * 1000}' "$work/headless" | median)" \
    "$(awk '{printf "%.1f\n", $3 / 1024}' "$work/headless" | median)"
done
