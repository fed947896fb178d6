#!/usr/bin/env bash
# Runs a command with a display of its own: a fresh Xvfb (1024 x 768) that ends with it. The
# command's exit status is the script's.
# Usage: under_xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
work=$(mktemp -d)
xvfb_pid=""
trap 'stop_xvfb; rm -rf "$work"' EXIT

. "$(dirname "$0")/start_xvfb.sh"
start_xvfb "$work"
"$@"
