#!/usr/bin/env bash
# The emulated PC's speed on every adapter, side by side with a reference build: headless
# emulated seconds per wall second over a long game, and the instructions of the display probe
# and of the whole start-up (valgrind's callgrind). Prints rows in the layout of bench/run.sh.
#
# Usage: bench/pc_speed.sh [BUILD_DIR]
#   BENCH_BASE_REF=commit   the reference build is this commit, built here (default: the commit
#                           bench/reference.txt keeps, moved only by a commit of its own, so a
#                           row compares the code with a fixed point rather than with itself)
#   BENCH_BASE_BINARY=path  or this doralu binary, already built
#   BENCH_PC_SPINS=n        spins of the headless game (default 2000)
set -u
BUILD=${1:-build}
GAME=$(realpath "$BUILD/doralu")
SPINS=${BENCH_PC_SPINS:-2000}
ADAPTERS=(mda hercules cga ega-mono ega vga-mono vga)
[ -x "$GAME" ] || { echo "bench: $GAME is missing (make build)" >&2; exit 1; }
WORK=$(mktemp -d /tmp/doralu_pcbench.XXXXXX)
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
cleanup() {
  [ -d "$WORK/base_src" ] && git -C "$SOURCE" worktree remove --force "$WORK/base_src" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk "BEGIN { print ($1) ? \"yes\" : \"NO\" }"; }
row() { printf '| %-34s | %14s | %18s | %9s | %-12s | %-4s |\n' "$@"; }

# --- The reference build ---------------------------------------------------------------------
BASE=${BENCH_BASE_BINARY:-}
if [ -z "$BASE" ]; then
  ref=${BENCH_BASE_REF:-$(awk '!/^#/ && NF { print $1; exit }' "$SOURCE/bench/reference.txt")}
  echo "bench: building the reference $ref..." >&2
  if git -C "$SOURCE" worktree add --detach "$WORK/base_src" "$ref" >/dev/null 2>&1 &&
    cmake -S "$WORK/base_src" -B "$WORK/base_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDORALU_WINDOW=OFF >/dev/null 2>&1 &&
    cmake --build "$WORK/base_build" -j "${JOBS:-4}" --target doralu >/dev/null 2>&1; then
    BASE="$WORK/base_build/doralu"
  else
    echo "bench: the reference $ref did not build; its columns stay empty" >&2
  fi
fi
reference_label() { [ -n "$BASE" ] && echo "$1" || echo "-"; }

# --- Headless: emulated seconds per wall second, in pairs (a shared host is noisy) ---------------
# Each pair runs the build and the reference one after the other, so both meet the same load; the
# row's ratio is the median of the pairs' ratios, and it fails below PAIR_TOLERANCE (runs of one
# build against itself gave pair medians of 0.96 to 1.01 on every adapter).
PAIRS=${BENCH_PC_PAIRS:-5}
PAIR_TOLERANCE=${BENCH_PC_TOLERANCE:-0.85}
keys=()
for ((i = 1; i <= SPINS; i++)); do
  keys+=(Space)
  ((i % 40 == 0)) && keys+=(F10)  # a new game now and then, so nobody wins and every key spins
done
printf '%s\n' "${keys[@]}" time >"$WORK/script"
emu_run() {  # binary adapter -> emulated s per wall s of one run
  local dir start end out
  dir=$(mktemp -d "$WORK/game.XXXXXX")
  start=$(date +%s.%N)
  out=$("$1" --headless --adapter "$2" --dir "$dir" --limit 1000000 $(cat "$WORK/script") 2>/dev/null)
  end=$(date +%s.%N)
  awk -v e="$out" -v w="$(calc %.6f "$end - $start")" 'BEGIN {
    split(e, t, ":"); printf "%.0f", (t[1] * 3600 + t[2] * 60 + t[3] - 43200) / w }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
paired() {  # adapter -> "build reference ratio" (medians; reference and ratio "-" without one)
  local i now before nows=() befores=() ratios=()
  for ((i = 0; i < PAIRS; i++)); do
    now=$(emu_run "$GAME" "$1")
    nows+=("$now")
    if [ -n "$BASE" ]; then
      before=$(emu_run "$BASE" "$1")
      befores+=("$before")
      ratios+=("$(calc %.4f "$now / $before")")
    fi
  done
  if [ -z "$BASE" ]; then
    echo "$(printf '%s\n' "${nows[@]}" | median) - -"
    return
  fi
  echo "$(printf '%s\n' "${nows[@]}" | median) $(printf '%s\n' "${befores[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)"
}

# --- Instructions: the display probe and the start-up to the first key read ------------------
instructions() {  # binary adapter -> "probe start-up"
  command -v valgrind >/dev/null || { echo "- -"; return; }
  local dir out
  dir=$(mktemp -d "$WORK/cg.XXXXXX")
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$1" --headless --adapter "$2" \
    --dir "$dir" Esc >/dev/null 2>&1
  out=$(callgrind_annotate --inclusive=yes "$dir/cg.out" 2>/dev/null)
  inclusive() { echo "$out" | grep -m1 "$1" | awk '{ gsub(",", "", $1); print ($1 == ".") ? 0 : $1 }'; }
  local probe survey start
  probe=$(inclusive 'display.cc:doralu::ServiceLibrary::ProbeDisplayClass()')
  survey=$(inclusive 'display.cc:doralu::ServiceLibrary::SurveyVideoSystem(int&')
  start=$(inclusive 'game_start.cc:doralu::StartGame(doralu::Game&)')
  echo "$((${probe:-0} + ${survey:-0})) ${start:-0}"
}

# --- Instructions a spin: a game of SPIN_COUNT spins less one of none, on a setup file whose
# points no spin reaches, so every key spins ----------------------------------------------------
SPIN_COUNT=${BENCH_PC_CG_SPINS:-10}
mkdir -p "$WORK/long"
"$GAME" --headless --dir "$WORK/long" wait:40 >/dev/null 2>&1
awk '{ cr = sub(/\r$/, "") } NR == 9 { $0 = "\"50000\"" } { printf "%s%s\n", $0, cr ? "\r" : "" }' \
  "$WORK/long/ZEL.DAT" >"$WORK/zel" && mv "$WORK/zel" "$WORK/long/ZEL.DAT"
spin_instructions() {  # binary adapter -> instructions a spin
  command -v valgrind >/dev/null || { echo "-"; return; }
  local n keys total0=0 total1=0 dir
  for n in 0 "$SPIN_COUNT"; do
    dir=$(mktemp -d "$WORK/cgspin.XXXXXX")
    cp "$WORK/long/ZEL.DAT" "$dir/"
    keys=$(for ((i = 0; i < n; i++)); do printf 'Space '; done)
    valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$1" --headless --adapter "$2" \
      --dir "$dir" time $keys >/dev/null 2>&1
    total1=$(sed -n 's/^summary: //p' "$dir/cg.out")
    [ "$n" = 0 ] && total0=$total1
  done
  echo $(((total1 - total0) / SPIN_COUNT))
}

echo "bench: headless speed and start-up instructions on ${#ADAPTERS[@]} adapters..." >&2
printf '| %-34s | %14s | %18s | %9s | %-12s | %-4s |\n' "Measure" "Value" "Reference build" "Ratio" "Target" "Met"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..16})" \
  "$(printf -- '-%.0s' {1..20})" "$(printf -- '-%.0s' {1..11})" "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..6})"
for a in "${ADAPTERS[@]}"; do
  read -r now before ratio <<<"$(paired "$a")"
  if [ "$ratio" = - ]; then
    row "Headless $a, emulated s/s" "$now" "-" "-" ">= 10000 x" "$(verdict "$now >= 10000")"
    continue
  fi
  row "Headless $a, emulated s/s" "$now" "$before" "$(calc %.2f "$ratio")" \
    ">= 1e4, ${PAIR_TOLERANCE}x" "$(verdict "$now >= 10000 && $ratio >= $PAIR_TOLERANCE")"
done
for a in "${ADAPTERS[@]}"; do
  read -r probe start <<<"$(instructions "$GAME" "$a")"
  if [ -n "$BASE" ]; then read -r probe0 start0 <<<"$(instructions "$BASE" "$a")"; else probe0=-; start0=-; fi
  if [ "$probe" = - ]; then
    row "Probe $a, instructions" "-" "-" "-" "<= 60000" "-"
    continue
  fi
  pr=$([ "$probe0" != - ] && calc %.0f "$probe0 / ($probe > 0 ? $probe : 1)" || echo -)
  sr=$([ "$start0" != - ] && calc %.1f "$start0 / $start" || echo -)
  row "Probe $a, instructions" "$probe" "$probe0" "1/$pr" "<= 60000" "$(verdict "$probe <= 60000")"
  row "Start-up $a, instructions" "$start" "$start0" "1/$sr" "-" "-"
done
# Callgrind's counts repeat to a few hundred instructions, so a spin that costs 1 % more than the
# reference's is a real change; the goal is half a million.
for a in "${ADAPTERS[@]}"; do
  spin=$(spin_instructions "$GAME" "$a")
  if [ -n "$BASE" ]; then spin0=$(spin_instructions "$BASE" "$a"); else spin0=-; fi
  if [ "$spin" = - ]; then
    row "Spin $a, instructions" "-" "-" "-" "<= 500000" "-"
    continue
  fi
  ratio=$([ "$spin0" != - ] && calc %.2f "$spin / $spin0" || echo -)
  if [ "$spin0" = - ]; then
    met=$(verdict "$spin <= 500000")
  else
    met=$(verdict "$spin <= 500000 && $spin <= 1.01 * $spin0")
  fi
  row "Spin $a, instructions" "$spin" "$spin0" "$ratio" "<= 500000" "$met"
done
echo
echo "Reference build: $(reference_label "${BENCH_BASE_BINARY:-${BENCH_BASE_REF:-$ref}}"); headless: a game of $SPINS spins (F10 every 40), medians of $PAIRS paired runs;"
echo "instructions: valgrind --tool=callgrind, inclusive, to the first key read (display probe: ProbeDisplayClass and SurveyVideoSystem);"
echo "a spin: a game of $SPIN_COUNT spins less one of none, and no more than 1 % above the reference's."
