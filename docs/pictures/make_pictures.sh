#!/usr/bin/env bash
# Remakes the README's pictures with the headless runner's png: and gif: actions (needs the
# window front end built, that is SDL2, giflib and the console-data font): a spin and a visit
# to the Setup menu as an animation, the cabinet, the Setup menu with a pull-down open, and a
# winner display. Simulated time and a fixed time of day make every run
# the same, so the winning spin is found once and then pictured.
set -euo pipefail
cd "$(dirname "$0")/../.."
doralu=./build/doralu
out=docs/pictures
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
run() { "$doralu" --headless --dir "$dir" --time 12:00:00 --limit 100000 "$@"; }

run wait:3 Enter wait:3 >/dev/null  # creates ZEL.DAT with the standard settings
run wait:3 "gif:$out/play.gif" wait:1 Space wait:3.5 F2 wait:1.2 b wait:1.2 Down wait:0.8 Down \
  wait:0.8 Right wait:1.2 Esc wait:0.8 Esc wait:1.5 >/dev/null
run wait:3 "png:$out/cabinet.png" >/dev/null
run wait:3 F2 wait:1 b wait:1 Down wait:0.5 "png:$out/setup_menu.png" >/dev/null

spins=()
for _ in $(seq 1 400); do spins+=(Space wait:4); done
screens=()
for _ in $(seq 1 400); do screens+=(Space wait:4 screen); done
run wait:3 "${screens[@]}" >"$dir/screens.txt" 2>/dev/null
found=$(awk '/ won /{print int((NR - 1) / 25) + 1; exit}' "$dir/screens.txt")
if [ -z "$found" ]; then
  echo "make_pictures: no winner display within 400 spins" >&2
  exit 1
fi
run wait:3 "${spins[@]:0:$((2 * found))}" "png:$out/winner.png" >/dev/null
echo "pictures in $out (the winner after spin $found)"
