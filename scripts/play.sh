#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the bundled data. Extra arguments go to
# the game (for example --windowed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
cd build
exec ./vorlax "$@"
