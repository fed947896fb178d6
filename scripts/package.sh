#!/usr/bin/env bash
# Builds the Debian packages (vorlax, vorlax-data, vorlax-server) from this tree with
# `dpkg-buildpackage -us -uc -b`, twice in the same scratch folder, and checks them: the two builds
# byte-identical, lintian clean of errors and warnings (the source package too), both programs
# hardened, the contents, the desktop entry and the AppStream metadata, the server's unit
# (systemd-analyze verify) and every link of the installed documents. With VORLAX_PACKAGE_INSTALL=1 (CI's fresh machine, as root or
# with sudo) it then installs them with apt, runs the installed game and vorlax-setup under Xvfb
# and purges them, checking that nothing is left.
# Usage: scripts/package.sh [BUILD_DIR]   (the packages go to BUILD_DIR/debian-packages)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build}")/debian-packages
jobs=${VORLAX_JOBS:-$(nproc)}
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
src="$out/vorlax-$version"
rm -rf "$out"
mkdir -p "$out"

# The tree as git sees it (committed, changed and new files, nothing ignored), copied to $src.
copy_tree() {
  rm -rf "$src"
  mkdir -p "$src"
  git ls-files -z --cached --others --exclude-standard | perl -0 -ne 'chomp; print "$_\0" if -f' |
    tar --null -T - -cf - | tar -xf - -C "$src"
}

# One build; its packages and records go to $out/$1.
build_once() {
  copy_tree
  local began=$SECONDS
  (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b >"$out/$1.log" 2>&1) || {
    tail -n 60 "$out/$1.log"
    echo "FAIL: dpkg-buildpackage ($1 build), the whole log is $out/$1.log"
    exit 1
  }
  mkdir -p "$out/$1"
  mv "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo "$out/$1/"
  mv "$out"/*.ddeb "$out/$1/" 2>/dev/null || true
  echo "$1 build: $((SECONDS - began)) s"
}

echo "== the source package =="
# Its copyright file against the files of the tree, and the packaging itself.
copy_tree
(cd "$src" && dpkg-source -b . >"$out/source.log" 2>&1) || { cat "$out/source.log"; exit 1; }
lintian --fail-on error,warning --pedantic --display-info --tag-display-limit 0 "$out"/vorlax_"$version".dsc
rm -f "$out"/vorlax_"$version".dsc "$out"/vorlax_"$version".tar.*
echo "source: no error, no warning"

echo "== two builds of the Debian packages =="
build_once first
build_once second
for f in "$out"/first/*.deb "$out"/first/*.ddeb; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  cmp -s "$f" "$out/second/$name" || {
    echo "FAIL: $name differs between two builds of the same tree:"
    diff <(dpkg-deb --contents "$f") <(dpkg-deb --contents "$out/second/$name") | head -20 || true
    diff <(mkdir -p "$out/a" && dpkg-deb -x "$f" "$out/a" && cd "$out/a" && find . -type f -exec sha256sum {} + | sort -k2) \
         <(mkdir -p "$out/b" && dpkg-deb -x "$out/second/$name" "$out/b" && cd "$out/b" && find . -type f -exec sha256sum {} + | sort -k2) | head -20 || true
    exit 1
  }
done
echo "reproducible: every package of the two builds is byte-identical"
debs=("$out"/second/*.deb)
deb() { echo "$out/second/${1}_${version}_${2:-$arch}.deb"; }

echo "== lintian =="
# Errors and warnings fail; pedantic and informational tags are shown (the accepted ones are
# overridden in debian/*.lintian-overrides with the reason).
lintian --fail-on error,warning --pedantic --display-info --tag-display-limit 0 "$out"/second/*.changes
echo "lintian: no error, no warning"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
for f in "${debs[@]}"; do dpkg-deb --extract "$f" "$unpacked"; done

echo "== contents =="
expect() {
  local package=$1
  shift
  local contents
  contents=$(dpkg-deb --contents "$package")
  for path in "$@"; do
    grep -q " \./$path\( -> .*\)\?\$" <<<"$contents" || { echo "FAIL: $(basename "$package") has no /$path"; exit 1; }
  done
}
expect "$(deb vorlax)" usr/games/vorlax usr/games/vorlax-setup usr/share/applications/vorlax.desktop \
  usr/share/icons/hicolor/16x16/apps/vorlax.png usr/share/icons/hicolor/256x256/apps/vorlax.png \
  usr/share/man/man6/vorlax.6.gz usr/share/man/man6/vorlax-setup.6.gz \
  usr/share/metainfo/invalid.vorlax.vorlax.metainfo.xml usr/share/doc/vorlax/copyright \
  usr/share/doc/vorlax/changelog.gz usr/share/doc/vorlax/README.md.gz usr/share/doc/vorlax/netplay.md.gz \
  usr/share/doc/vorlax/maps.md.gz usr/share/doc/vorlax/screens/match.png
expect "$(deb vorlax-data all)" usr/share/games/vorlax/Fonts.vtd usr/share/games/vorlax/Gfx.vtd \
  usr/share/games/vorlax/Options.txt usr/share/games/vorlax/Maps/default.map usr/share/games/vorlax/Maps/arena.map \
  usr/share/games/vorlax/Sounds/Pistol.wav usr/share/games/vorlax/Music/Nightshift.mp3 \
  usr/share/games/vorlax/Music/Overdrive.mp3 usr/share/doc/vorlax-data/copyright
expect "$(deb vorlax-server all)" lib/systemd/system/vorlax-server.service etc/vorlax/server.ini \
  usr/share/doc/vorlax-server/README.Debian
[ "$(dpkg-deb --field "$(deb vorlax-data all)" Multi-Arch)" = foreign ] || { echo "FAIL: vorlax-data is not Multi-Arch: foreign"; exit 1; }
if dpkg-deb --contents "$(deb vorlax)" | grep -q ' ./usr/share/games/'; then echo "FAIL: the data is in vorlax"; exit 1; fi
echo "contents: every expected file in its package"

echo "== hardening =="
# PIE, stack protector, fortified functions, RELRO and BIND_NOW. Not control-flow protection:
# Debian 12's C start files carry no IBT/SHSTK marks, so no program linked on it can (debian/rules).
hardening-check --nocfprotection "$unpacked"/usr/games/vorlax "$unpacked"/usr/games/vorlax-setup

echo "== desktop entry, AppStream metadata, the server's unit =="
desktop-file-validate "$unpacked"/usr/share/applications/vorlax.desktop
grep -qx 'Exec=/usr/games/vorlax' "$unpacked"/usr/share/applications/vorlax.desktop
appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/*.metainfo.xml
if grep -rl 'example\.\(org\|com\|net\)' "$unpacked" >/dev/null; then
  echo "FAIL: a placeholder address is in the packages:"
  grep -rl 'example\.\(org\|com\|net\)' "$unpacked"
  exit 1
fi
# The unit names /usr/games/vorlax: systemd-analyze looks for it under the unpacked tree, beside
# the system's own units that it is ordered after (multi-user.target, network.target).
cp -rn /lib/systemd/system/. "$unpacked"/lib/systemd/system/
SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no --root="$unpacked" \
  "$unpacked"/lib/systemd/system/vorlax-server.service
echo "the server's unit verified"

echo "== the installed documents' links =="
python3 tests/e2e/doc_links.py "$unpacked"/usr/share/doc/vorlax

if [ "${VORLAX_PACKAGE_INSTALL:-0}" = 1 ]; then
  echo "== installed with apt, played, purged =="
  python3 tests/e2e/installed_packages.py "$out"/second
fi
echo "packages checked: $out/second"
