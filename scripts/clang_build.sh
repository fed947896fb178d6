#!/usr/bin/env bash
# Builds TARGETS with clang in build-fuzz/: the fuzz targets' build, every library under ASan +
# UBSan with the fuzzer's coverage counters. The game built there is our Clang build of it.
# Usage: scripts/clang_build.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-fuzz -DVORLAX_FUZZ=ON -DVORLAX_TESTS=OFF -DVORLAX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build-fuzz --target "$@" -j"$(nproc)"
