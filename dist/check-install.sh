#!/usr/bin/env bash
# Installs the game as a user would and checks what lands: make install into a scratch DESTDIR
# (every file, the menu entry, the man page), a first start in a terminal from the home
# directory, make uninstall, and the Debian package (lintian, dpkg -i, a headless run, dpkg -r).
# Usage: dist/check-install.sh [BUILD]   (as root, for dpkg)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
stage=$(mktemp -d)
session=doralu-install-$$
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  rm -rf "$stage"
}
trap cleanup EXIT
fail() {
  echo "check-install: $*" >&2
  exit 1
}

make install BUILD="$build" DESTDIR="$stage/root" PREFIX=/usr/local >/dev/null
prefix=$stage/root/usr/local
for f in bin/doralu bin/doralu-window share/man/man6/doralu.6 share/man/man6/doralu-window.6 \
         share/applications/doralu.desktop share/metainfo/doralu.metainfo.xml \
         share/doc/doralu/README.md share/doc/doralu/copyright \
         share/icons/hicolor/{32x32,64x64,128x128,256x256}/apps/doralu.png; do
  [ -e "$prefix/$f" ] || fail "make install left out $f"
done
for size in 32 64 128 256; do
  head -c 24 "$prefix/share/icons/hicolor/${size}x$size/apps/doralu.png" | od -An -tx1 |
    tr -d ' \n' | grep -q "$(printf '%08x%08x' "$size" "$size")\$" || fail "icon $size is not $size x $size"
done
desktop-file-validate "$prefix/share/applications/doralu.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/doralu.metainfo.xml" >"$stage/appstream.txt" ||
  fail "appstreamcli validate: $(cat "$stage/appstream.txt")"
grep -q '^License: Expat' "$prefix/share/doc/doralu/copyright" || fail "the copyright file names no licence"
"$prefix/bin/doralu" --version | grep -q 'MIT licence' || fail "--version does not name the licence"
# The programs are stripped, unless INSTALL_STRIP=0 asks to keep the debug information.
for program in doralu doralu-window; do
  readelf -S "$prefix/bin/$program" | grep -q '\.debug_info' && fail "make install left $program unstripped"
done
make install BUILD="$build" DESTDIR="$stage/unstripped" PREFIX=/usr/local INSTALL_STRIP=0 >/dev/null
readelf -S "$stage/unstripped/usr/local/bin/doralu" | grep -q '\.debug_info' ||
  fail "make install INSTALL_STRIP=0 stripped the program"
rm -rf "$stage/unstripped"
warnings=$(man --warnings -l "$prefix/share/man/man6/doralu.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"

# A first start from the home directory, without --dir, in a terminal: the setup file goes to
# ~/.config/doralu (made with mode 0700) and nothing else is written. The notice takes 30 s; the
# package is built meanwhile.
home=$stage/home
mkdir -p "$home"
tmux new-session -d -s "$session" -x 80 -y 25 -c "$home" \
  "env -u XDG_CONFIG_HOME HOME='$home' TERM=xterm-256color '$prefix/bin/doralu'"

make deb JOBS="${JOBS:-2}" >"$stage/deb.log" 2>&1 || { tail -n 30 "$stage/deb.log"; fail "make deb"; }
deb=$(ls build-deb/package/doralu_*.deb)
lintian_out=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "$lintian_out" | grep -q '^E:' && fail "lintian: $lintian_out"
dpkg-deb -c "$deb" | grep -q ' \./usr/share/metainfo/doralu\.metainfo\.xml$' || fail "the package has no metainfo"
[ -z "$lintian_out" ] || echo "$lintian_out"

for _ in $(seq 60); do
  [ -f "$home/.config/doralu/ZEL.DAT" ] && break
  sleep 1
done
[ -f "$home/.config/doralu/ZEL.DAT" ] || fail "no ~/.config/doralu/ZEL.DAT after a first start"
[ "$(stat -c %a "$home/.config/doralu")" = 700 ] || fail "~/.config/doralu is not mode 0700"
[ "$(ls -A "$home")" = .config ] || fail "the first start wrote to ~: $(ls -A "$home")"
tmux send-keys -t "$session" Escape
sleep 1

make uninstall BUILD="$build" DESTDIR="$stage/root" PREFIX=/usr/local >/dev/null
left=$(find "$stage/root" ! -type d)
[ -z "$left" ] || fail "make uninstall left $left"

# The package installs and plays.
dpkg -i "$deb" >/dev/null
trap 'dpkg -r doralu >/dev/null 2>&1 || true; cleanup' EXIT
(cd "$stage" && /usr/games/doralu --headless screen >"$stage/screen.txt" 2>"$stage/err.txt") ||
  fail "doralu --headless screen after dpkg -i: $(cat "$stage/err.txt")"
grep -q "ended: script" "$stage/err.txt" || fail "the packaged game did not run its script"
dpkg -r doralu >/dev/null
echo "check-install: make install, make uninstall, make deb and the package all good"
