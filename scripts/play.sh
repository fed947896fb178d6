#!/usr/bin/env bash
# Installs what is missing (Debian packages, with sudo), builds only what playing needs (the game,
# the setup dialog and the Data/ folder beside them) and starts the game on that data. Extra
# arguments go to the game (for example --windowed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vorlax vorlax-setup data
cd build
exec ./vorlax "$@"
