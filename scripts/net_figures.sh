#!/usr/bin/env bash
# The figures of docs/netplay.md: every net-game scenario of the test harness (and 50 ms and eight
# players, which CI leaves out) played for 10,000 ticks, with the rollbacks, frame times, bytes
# each way on the wire and processor time of every peer. Usage: scripts/net_figures.sh [BUILD_DIR [TICKS]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ticks=${2:-10000}
exec python3 tests/e2e/net_games.py "$build/vorlax" "$build/Data" --ticks "$ticks" --figures \
  --only two_0ms two_50ms two_150ms_loss four_100ms join_under_way peer_killed eight_50ms
