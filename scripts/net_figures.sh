#!/usr/bin/env bash
# The figures of docs/netplay.md: every net-game scenario of the test harness (with the 50 ms and
# eight-player games that CI leaves out) played for 10,000 ticks, all at once (each scenario takes
# ports of its own), with the rollbacks, frame times, bytes each way on the wire and processor time
# of every peer. Usage: scripts/net_figures.sh [BUILD_DIR [TICKS]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ticks=${2:-10000}
scenarios=(two_0ms two_50ms two_150ms_loss four_100ms join_under_way peer_killed eight_50ms)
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
