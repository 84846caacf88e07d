#!/usr/bin/env bash
# The emulated PC's speed on every adapter, side by side with a reference build: headless
# emulated seconds per wall second over a long game (paired runs) and its instructions for each
# emulated second, the instructions of the display probe, of the whole start-up and of a spin
# (valgrind's callgrind). Prints rows in the layout of bench/run.sh; each says how it fails.
#
# Usage: bench/pc_speed.sh [BUILD_DIR]
#   BENCH_BASE_REF=commit   the reference build is this commit, built once into
#                           BUILD_DIR/bench_reference (default: the commit bench/reference.txt
#                           keeps, moved only by a commit of its own, so a row compares the code
#                           with a fixed point rather than with itself)
#   BENCH_BASE_BINARY=path  or this doralu binary, already built
#   BENCH_PC_SPINS=n        spins of the headless game (default 2000)
set -u
export LC_ALL=C  # $EPOCHREALTIME and awk with a decimal point
BUILD=${1:-build}
GAME=$(realpath "$BUILD/doralu")
SPINS=${BENCH_PC_SPINS:-2000}
ADAPTERS=(mda hercules cga ega-mono ega vga-mono vga)
[ -x "$GAME" ] || { echo "bench: $GAME is missing (make build)" >&2; exit 1; }
WORK=$(mktemp -d /tmp/doralu_pcbench.XXXXXX)
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
cleanup() { rm -rf "$WORK"; }
trap cleanup EXIT
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk "BEGIN { print ($1) ? \"yes\" : \"NO\" }"; }
row() { printf '| %-33s | %8s | %9s | %6s | %-21s | %-4s | %s |\n' "$@"; }

# --- The reference build (bench/reference_build.sh, kept per commit) -------------------------
BASE=$(JOBS=${JOBS:-4} "$SOURCE/bench/reference_build.sh" "$BUILD")
ref=${BENCH_BASE_REF:-$(awk '!/^#/ && NF { print $1; exit }' "$SOURCE/bench/reference.txt")}
reference_label() { [ -n "$BASE" ] && echo "$1" || echo "-"; }

# --- Headless: emulated seconds per wall second, in pairs (a shared host is noisy) ---------------
# Each pair runs the build and the reference one after the other, so both meet the same load; the
# row's ratio is the median of the pairs' ratios, and it fails below PAIR_TOLERANCE (runs of one
# build against itself gave pair medians of 0.98 to 1.02 on every adapter on a quiet host, so a
# slow-down by a fifth or more fails) or below the goal of 100 000 emulated seconds a wall second.
PAIRS=${BENCH_PC_PAIRS:-7}
PAIR_TOLERANCE=${BENCH_PC_TOLERANCE:-0.85}
GOAL=${BENCH_PC_GOAL:-100000}
keys=()
for ((i = 1; i <= SPINS; i++)); do
  keys+=(Space)
  ((i % 40 == 0)) && keys+=(F10)  # a new game now and then, so nobody wins and every key spins
done
printf '%s\n' "${keys[@]}" time >"$WORK/script"
# The wall time from the shell's own clock ($EPOCHREALTIME, no process of its own), so that it is
# the game's run with its start and end, not a clock program's too.
emu_run() {  # binary adapter -> emulated s per wall s of one run
  local dir start end
  dir=$(mktemp -d "$WORK/game.XXXXXX")
  start=$EPOCHREALTIME
  "$1" --headless --adapter "$2" --dir "$dir" --limit 1000000 --script "$WORK/script" \
    >"$dir/out" 2>/dev/null
  end=$EPOCHREALTIME
  awk -v e="$(cat "$dir/out")" -v w="$(calc %.6f "$end - $start")" 'BEGIN {
    split(e, t, ":"); printf "%.0f", (t[1] * 3600 + t[2] * 60 + t[3] - 43200) / w }'
  rm -rf "$dir"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# One untimed run of each first, and the pairs' order alternating, so that neither build is
# always the one that runs first after a pause (on a loaded host that one was seen a third slower).
paired() {  # adapter -> "build reference ratio" (medians; reference and ratio "-" without one)
  local i now before nows=() befores=() ratios=()
  emu_run "$GAME" "$1" >/dev/null
  [ -n "$BASE" ] && emu_run "$BASE" "$1" >/dev/null
  for ((i = 0; i < PAIRS; i++)); do
    if [ -n "$BASE" ] && ((i % 2 == 1)); then before=$(emu_run "$BASE" "$1"); fi
    now=$(emu_run "$GAME" "$1")
    nows+=("$now")
    if [ -n "$BASE" ]; then
      ((i % 2 == 0)) && before=$(emu_run "$BASE" "$1")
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

# --- Instructions for each emulated second of the headless game, shorter (callgrind) ---------
GAME_CG_SPINS=${BENCH_PC_CG_GAME_SPINS:-200}
keys=()
for ((i = 1; i <= GAME_CG_SPINS; i++)); do
  keys+=(Space)
  ((i % 40 == 0)) && keys+=(F10)
done
printf '%s\n' "${keys[@]}" time >"$WORK/cg_script"
game_instructions() {  # binary adapter -> instructions per emulated second
  command -v valgrind >/dev/null || { echo "-"; return; }
  local dir out total
  dir=$(mktemp -d "$WORK/cggame.XXXXXX")
  out=$(valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$1" --headless --adapter "$2" \
    --dir "$dir" --limit 1000000 --script "$WORK/cg_script" 2>/dev/null)
  total=$(sed -n 's/^summary: //p' "$dir/cg.out")
  awk -v e="$out" -v n="$total" 'BEGIN {
    split(e, t, ":"); printf "%.0f", n / (t[1] * 3600 + t[2] * 60 + t[3] - 43200) }'
  rm -rf "$dir"
}

# --- Instructions: the display probe and the start-up to the first key read ------------------
instructions() {  # binary adapter -> "probe start-up"
  command -v valgrind >/dev/null || { echo "- -"; return; }
  local dir out
  dir=$(mktemp -d "$WORK/cg.XXXXXX")
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$1" --headless --adapter "$2" \
    --dir "$dir" Esc >/dev/null 2>&1
  # Every function, however small its share (the probe is a thousandth of the start-up).
  out=$(callgrind_annotate --inclusive=yes --threshold=100 "$dir/cg.out" 2>/dev/null)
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
printf '| %-33s | %8s | %9s | %6s | %-21s | %-4s | %s |\n' "Measure" "Value" "Reference" "Ratio" "Target" "Met" "Fails when"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..35})" "$(printf -- '-%.0s' {1..10})" \
  "$(printf -- '-%.0s' {1..11})" "$(printf -- '-%.0s' {1..8})" "$(printf -- '-%.0s' {1..23})" \
  "$(printf -- '-%.0s' {1..6})" "$(printf -- '-%.0s' {1..40})"
# A row against the reference's figure: value reference ratio target met fails-when, with "-" for
# the reference's columns and the verdict where there is no reference.
for a in "${ADAPTERS[@]}"; do
  read -r now before ratio <<<"$(paired "$a")"
  if [ "$ratio" = - ]; then
    row "Headless $a, emulated s/s" "$now" "-" "-" ">= 1e5" "$(verdict "$now >= $GOAL")" \
      "below 1e5 (no reference)"
    continue
  fi
  row "Headless $a, emulated s/s" "$now" "$before" "$(calc %.2f "$ratio")" \
    ">= 1e5, >= ${PAIR_TOLERANCE} x ref" "$(verdict "$now >= $GOAL && $ratio >= $PAIR_TOLERANCE")" \
    "below 1e5, or paired < ${PAIR_TOLERANCE} x ref"
done
# The same game's instructions for each emulated second, shorter: callgrind's counts repeat to a
# few in a million, so 2 % more than the reference's is a real change.
for a in "${ADAPTERS[@]}"; do
  per=$(game_instructions "$GAME" "$a")
  if [ -n "$BASE" ]; then per0=$(game_instructions "$BASE" "$a"); else per0=-; fi
  if [ "$per" = - ] || [ "$per0" = - ]; then
    row "Headless $a, instr./emul. s" "$per" "-" "-" "<= 1.02 x ref" "-" "(no valgrind or reference)"
    continue
  fi
  row "Headless $a, instr./emul. s" "$per" "$per0" "$(calc %.3f "$per / $per0")" \
    "<= 1.02 x ref" "$(verdict "$per <= 1.02 * $per0")" "2 % more than the reference's"
done
for a in "${ADAPTERS[@]}"; do
  read -r probe start <<<"$(instructions "$GAME" "$a")"
  if [ -n "$BASE" ]; then read -r probe0 start0 <<<"$(instructions "$BASE" "$a")"; else probe0=-; start0=-; fi
  if [ "$probe" = - ]; then
    row "Probe $a, instructions" "-" "-" "-" "<= 60000" "-" "(no valgrind)"
    continue
  fi
  row "Probe $a, instructions" "$probe" "$probe0" \
    "$([ "$probe0" != - ] && calc %.2f "$probe / ($probe0 > 0 ? $probe0 : 1)" || echo -)" \
    "<= 60000" "$(verdict "$probe <= 60000")" "above 60 000"
  if [ "$start0" = - ]; then
    row "Start-up $a, instructions" "$start" "-" "-" "<= 1.02 x ref" "-" "(no reference)"
  else
    row "Start-up $a, instructions" "$start" "$start0" "$(calc %.3f "$start / $start0")" \
      "<= 1.02 x ref" "$(verdict "$start <= 1.02 * $start0")" "2 % more than the reference's"
  fi
done
# Callgrind's counts repeat to a few hundred instructions, so a spin that costs 1 % more than the
# reference's is a real change; the goal is half a million.
for a in "${ADAPTERS[@]}"; do
  spin=$(spin_instructions "$GAME" "$a")
  if [ -n "$BASE" ]; then spin0=$(spin_instructions "$BASE" "$a"); else spin0=-; fi
  if [ "$spin" = - ]; then
    row "Spin $a, instructions" "-" "-" "-" "<= 500000" "-" "(no valgrind)"
    continue
  fi
  if [ "$spin0" = - ]; then
    row "Spin $a, instructions" "$spin" "-" "-" "<= 500000" "$(verdict "$spin <= 500000")" \
      "above 500 000 (no reference)"
  else
    row "Spin $a, instructions" "$spin" "$spin0" "$(calc %.3f "$spin / $spin0")" \
      "<= 5e5, <= 1.01 x ref" "$(verdict "$spin <= 500000 && $spin <= 1.01 * $spin0")" \
      "above 500 000, or 1 % more than ref"
  fi
done
echo
echo "Reference build: $(reference_label "${BENCH_BASE_BINARY:-${BENCH_BASE_REF:-$ref}}"); headless: a game of $SPINS spins (F10 every 40), medians of $PAIRS"
echo "runs paired with the reference's, timed by the shell's own clock; its instructions for each emulated second: a game of $GAME_CG_SPINS spins;"
echo "instructions: valgrind --tool=callgrind, inclusive, to the first key read (display probe: ProbeDisplayClass and SurveyVideoSystem);"
echo "a spin: a game of $SPIN_COUNT spins less one of none."
