#!/usr/bin/env bash
# The long soak: eight soldiers play themselves on every shipped map for a million ticks each
# (about eight hours of play per map at 35 ticks a second) in the AddressSanitizer +
# UndefinedBehaviorSanitizer build. Prints one row of figures per map and every fault found.
#
# Usage: scripts/soak.sh [TICKS [SEED]]   (defaults: 1000000 ticks, seed 1)
#   SOAK_BUILD_DIR   build directory (default build-asan)
#   SOAK_PLAIN=1     use the normal build instead (faster, no sanitizers)
#
# What is checked lives with the match runner (tests/ai/MatchSoak.h): the rules every tick must
# keep (CheckEveryTick) and the list of checks run every 1000 ticks (EveryThousand). Longer or
# stricter soaks add their checks to that list rather than writing another runner.
set -euo pipefail
cd "$(dirname "$0")/.."
ticks=${1:-1000000}
seed=${2:-1}

if [[ "${SOAK_PLAIN:-0}" == 1 ]]; then
  dir=${SOAK_BUILD_DIR:-build}
  scripts/build.sh "$dir" >/dev/null
else
  dir=${SOAK_BUILD_DIR:-build-asan}
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DVORLAX_SANITIZE=ON >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target soak_matches >/dev/null
fi

echo "== soak: $ticks ticks per map, seed $seed, $dir =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$dir/soak_matches" --ticks "$ticks" --seed "$seed"
