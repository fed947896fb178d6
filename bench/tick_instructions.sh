#!/usr/bin/env bash
# Counts the instructions of one full-load tick (eight soldiers firing, the projectile, grenade and
# effect pools full, a death every four ticks) under callgrind: a figure that does not depend on
# the machine or its load. Only the tick is counted, not the refilling of the pools between ticks.
# Usage: bench/tick_instructions.sh [BUILD_DIR [TICKS]]   (build the full_load_ticks target first)
set -euo pipefail
build=${1:-build}
ticks=${2:-200}
program="$build/full_load_ticks"
[ -x "$program" ] || { echo "no $program: cmake --build $build --target full_load_ticks" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed (scripts/setup.sh installs it)" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*MeasuredTick*' \
  "$program" "$ticks" >/dev/null 2>&1
total=$(grep -E '^(summary|totals):' "$out" | head -1 | awk '{print $2}')
echo "full-load tick: $((total / ticks)) instructions (callgrind, mean of $ticks ticks)"
