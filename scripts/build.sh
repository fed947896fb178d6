#!/usr/bin/env bash
# Configures and builds Vorlax into build/ (the game, setup, tools, tests, benchmarks and a
# complete Data/ folder beside the executables). Usage: scripts/build.sh [BUILD_DIR [CMAKE_ARGS...]]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
