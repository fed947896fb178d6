#!/usr/bin/env bash
# Makes the Debian package in a build folder and checks it: its contents, lintian (no error), the
# desktop entries and the AppStream metadata. Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
rm -f "$dir"/vorlax_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/vorlax_*.deb)
echo "== $deb =="
dpkg-deb --field "$deb"
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/games/vorlax ./usr/games/vorlax-setup ./usr/share/games/vorlax/Fonts.vtd \
  ./usr/share/games/vorlax/Options.txt ./usr/share/games/vorlax/Maps/default.map \
  ./usr/share/games/vorlax/Sounds/Pistol.wav ./usr/share/applications/vorlax.desktop \
  ./usr/share/applications/vorlax-setup.desktop ./usr/share/icons/hicolor/16x16/apps/vorlax.png \
  ./usr/share/icons/hicolor/256x256/apps/vorlax.png ./usr/share/man/man6/vorlax.6.gz \
  ./usr/share/man/man6/vorlax-setup.6.gz ./usr/share/metainfo/org.example.vorlax.Vorlax.metainfo.xml \
  ./usr/share/doc/vorlax/copyright ./usr/share/doc/vorlax/changelog.gz ./usr/share/doc/vorlax/README.md \
  ./usr/share/doc/vorlax/replay-format.md ./usr/share/doc/vorlax/LICENSE; do
  grep -q " $path\$" <<<"$contents" || { echo "FAIL: the package has no $path"; exit 1; }
done
echo "contents: $(wc -l <<<"$contents") entries, all expected ones present"

# The checks look at the files as the package holds them.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
grep -qx 'Exec=/usr/games/vorlax' "$unpacked"/usr/share/applications/vorlax.desktop
# Warnings are listed; an error fails the check.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package checked"
