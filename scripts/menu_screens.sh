#!/usr/bin/env bash
# Renders every page of the menu with the headless runner into docs/screens/menu-*.png (or OUT),
# driving the menu by its keys alone, then measures the contrast of each page's texts against
# what is behind them (tools/menu_contrast.py). Usage: scripts/menu_screens.sh BUILD_DIR [OUT]
set -euo pipefail
build=$(readlink -f "$1")
out=$(readlink -f "${2:-$(dirname "$0")/../docs/screens}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/Data" "$work/Data"
# A key held for one tick, then the menu's delay let pass.
# (Each piece starts a line of its own: what $(...) gives has lost its last line feed.)
k() { printf '\ndown %s\ntick 1\nup %s\ntick 6\n' "$1" "$1"; }
SPACE=57 DOWN=208 ESC=1 ENTER=28
options="$(k $DOWN)$(k $DOWN)$(k $SPACE)"
shot() {  # NAME SCRIPT
  printf '%s\nrender %s/menu-%s.png\ndump %s/%s.json\n' "$2" "$out" "$1" "$work" "$1" | (cd "$work" && SDL_AUDIODRIVER=dummy "$build/vorlax" --headless --seed 1 >/dev/null 2>&1 || true)
}
shot main "
tick 5"
shot new-game "$(k $SPACE)"
shot paused "$(k $SPACE)$(k $SPACE)
tick 120$(k $ESC)"
shot play-together "$(k $DOWN)$(k $SPACE)"
shot host "$(k $DOWN)$(k $SPACE)$(k $SPACE)"
shot join "$(k $DOWN)$(k $SPACE)$(k $DOWN)$(k $SPACE)
text 192.168.1.
tick 1"
shot connecting "$(k $DOWN)$(k $SPACE)$(k $DOWN)$(k $SPACE)
text 10.255.255.1
tick 1
down $ENTER
tick 1"
shot options "$options"
shot player "$options$(k $SPACE)"
shot controls "$options$(k $DOWN)$(k $SPACE)"
shot controls-waiting "$options$(k $DOWN)$(k $SPACE)$(k $DOWN)$(k $DOWN)$(k $DOWN)$(k $SPACE)"
shot sound "$options$(k $DOWN)$(k $DOWN)$(k $SPACE)"
shot screen "$options$(k $DOWN)$(k $DOWN)$(k $DOWN)$(k $SPACE)"
pairs=()
for png in "$out"/menu-*.png; do
  name=$(basename "$png" .png)
  pairs+=("$png" "$work/${name#menu-}.json")
done
python3 "$(dirname "$0")/../tools/menu_contrast.py" "${pairs[@]}"
