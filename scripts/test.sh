#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (unit tests, headless
# scenarios, the installed game, the end-to-end run under Xvfb), the Debian packages built twice
# and checked (installed, played and purged too when VORLAX_PACKAGE_INSTALL=1, as CI sets), and
# then the AddressSanitizer + UndefinedBehaviorSanitizer build of the same tests and of the
# benchmarks, a 50,000-tick soak per shipped map in that build, and each fuzz target for 20
# seconds in a clang build of the fuzz targets alone; in that clang build, the game itself, which
# must verify a long replay recorded by the normal (GCC) build, and the other way round.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export SDL_AUDIODRIVER=dummy
jobs=$(nproc)

echo "== normal build =="
scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== the Debian packages =="
scripts/package.sh build

echo "== sanitizer build (ASan + UBSan) =="
scripts/build.sh build-asan -DVORLAX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Mesa's OpenGL driver keeps some allocations for the life of the process; leaks are checked
# on our own code by the unit tests, which create no OpenGL context.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== soak: 50,000 ticks per shipped map (ASan + UBSan) =="
SOAK_BUILD_DIR=build-asan scripts/soak.sh 50000

echo "== fuzzers: 20 seconds each (clang, ASan + UBSan) =="
VORLAX_DATA="$PWD/build/Data" scripts/fuzz.sh 20

echo "== a long replay recorded by the GCC build verifies in the Clang build, and back =="
scripts/clang_build.sh vorlax
ASAN_OPTIONS=detect_leaks=0 python3 tests/e2e/cross_verify.py build/vorlax build-fuzz/vorlax build/Data
