#!/usr/bin/env bash
# The figures of docs/netplay.md: every net-game scenario of the test harness (two, four and eight
# players at 0, 50 and 150 ms with 2 % loss, most of which CI leaves out, and the harness's own)
# played for 10,000 ticks, all at once (each scenario takes ports of its own), with the rollbacks,
# frame times, bytes and datagrams each way on the wire (UDP and IP headers counted) and processor
# time of every peer, and the machine's load before and after.
# Usage: scripts/net_figures.sh [BUILD_DIR [TICKS [SCENARIO...]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ticks=${2:-10000}
scenarios=(two_0ms two_50ms two_150ms_loss four_0ms four_50ms four_150ms_loss eight_0ms eight_50ms eight_150ms_loss
           four_100ms join_under_way peer_killed)
if [ $# -gt 2 ]; then scenarios=("${@:3}"); fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
uptime
pids=()
for s in "${scenarios[@]}"; do
  python3 tests/e2e/net_games.py "$build/vorlax" "$build/Data" --ticks "$ticks" --figures --only "$s" \
    >"$out/$s.txt" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
uptime
for s in "${scenarios[@]}"; do cat "$out/$s.txt"; done
exit $status
