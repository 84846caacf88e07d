#!/usr/bin/env bash
# Measures the whole game from outside and prints one table: idle cost in tmux, the pace of live
# spins against the emulated pace, headless throughput, output volume of a spin, start-up time
# and peak memory against a minimal ncurses program. Each figure is taken side by side with its
# reference in this one run. Usage: bench/run.sh [BUILD_DIR]   (make bench runs it)
set -u
BUILD=${1:-build}
GAME=$(realpath "$BUILD/doralu")
PROBE=$(realpath "$BUILD/bench/pty_probe")
MINIMAL=$(realpath "$BUILD/bench/min_curses")
SPINS=${BENCH_SPINS:-20}
IDLE_SECONDS=${BENCH_IDLE_SECONDS:-10}
THROUGHPUT_SPINS=${BENCH_THROUGHPUT_SPINS:-10000}
STARTS=${BENCH_STARTS:-9}
for f in "$GAME" "$PROBE" "$MINIMAL"; do
  [ -x "$f" ] || { echo "bench: $f is missing (make bench builds it)" >&2; exit 1; }
done
command -v tmux >/dev/null || { echo "bench: tmux is needed for the idle figures" >&2; exit 1; }

export TERM=xterm-256color LC_ALL=C.UTF-8
WORK=$(mktemp -d /tmp/doralu_bench.XXXXXX)
TMUX_SOCKET=doralu_bench_$$
tmx() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

# key=value lines of the probe -> a value
get() { sed -n "s/^$2=//p" "$1" | tail -1; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Game directories with an existing ZEL.DAT: the defaults, and variants of one line each.
mkdir -p "$WORK/default"
"$GAME" --headless --dir "$WORK/default" wait:40 >/dev/null 2>&1
[ -s "$WORK/default/ZEL.DAT" ] || { echo "bench: the game wrote no ZEL.DAT" >&2; exit 1; }
variant() {  # name base line text: line `line` of the base's ZEL.DAT becomes `text`
  mkdir -p "$WORK/$1"
  awk -v n="$3" -v text="$4" '{ cr = sub(/\r$/, "") } NR == n { $0 = text } { printf "%s%s\n", $0, cr ? "\r" : "" }' \
    "$WORK/$2/ZEL.DAT" >"$WORK/$1/ZEL.DAT"
}
# The points of a game nobody wins within the run, so every key is a spin; the pace does not
# depend on them.
variant long default 9 '"50000"'
variant soundoff long 1 '"Off"'
variant delay1 long 10 "$(sed -n '10s/,"[ 0-9]*"\r*$/," 1"/p' "$WORK/default/ZEL.DAT")"
grep -q '"Off"' "$WORK/soundoff/ZEL.DAT" && grep -q '" 1".$' "$WORK/delay1/ZEL.DAT" &&
  grep -q '"50000"' "$WORK/long/ZEL.DAT" || { echo "bench: unexpected ZEL.DAT layout" >&2; exit 1; }

rows=()
row() { rows+=("$(printf '| %-34s | %14s | %18s | %9s | %-12s | %-4s |' "$@")"); }
verdict() { awk "BEGIN { print ($1) ? \"yes\" : \"NO\" }"; }

# --- Idle cost: the live terminal program in tmux, processor time over IDLE_SECONDS ----------
ticks() { awk '{ sub(/^.*\) /, ""); split($0, f, " "); print f[12] + f[13] }' "/proc/$1/stat"; }
idle_cost() {  # menu(0/1) -> percent of one core
  tmx new-session -d -s idle -x 80 -y 25 "exec $GAME --dir $WORK/long"
  sleep 2
  local pid
  pid=$(tmx display -p -t idle '#{pane_pid}')
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != doralu ]; then
    echo "bench: the tmux pane does not run the game" >&2
    echo "-"
    return
  fi
  if [ "$1" = 1 ]; then tmx send-keys -t idle F2; sleep 1; fi
  local t0 t1 hz
  hz=$(getconf CLK_TCK)
  t0=$(ticks "$pid")
  sleep "$IDLE_SECONDS"
  t1=$(ticks "$pid")
  tmx kill-server 2>/dev/null
  calc "%.2f" "100 * ($t1 - $t0) / $hz / $IDLE_SECONDS"
}
echo "bench: idle cost (2 x $IDLE_SECONDS s in tmux)..." >&2
idle_key=$(idle_cost 0)
idle_menu=$(idle_cost 1)
row "Idle, waiting for a spin key" "$idle_key % core" "-" "-" "< 1 %" "$(verdict "$idle_key < 1")"
row "Idle, Setup menu open" "$idle_menu % core" "-" "-" "< 1 %" "$(verdict "$idle_menu < 1")"

# --- Pace: live spins on a terminal against the same spins' emulated time --------------------
emulated_spin() {  # dir -> emulated seconds a spin, over SPINS headless spins
  local keys=() i
  for ((i = 0; i < SPINS; i++)); do keys+=(Space); done
  "$GAME" --headless --dir "$1" time "${keys[@]}" time 2>/dev/null | clock_seconds_pair
}
clock_seconds_pair() {
  awk -F: -v n="$SPINS" '{ t[NR] = $1 * 3600 + $2 * 60 + $3 } END { printf "%.3f", (t[2] - t[1]) / n }'
}
echo "bench: pace ($SPINS live spins x 3)..." >&2
pace() {  # label dir
  "$PROBE" spins "$SPINS" "$GAME" --dir "$2" >"$WORK/pace_$1.txt" 2>&1
  local live emu
  live=$(get "$WORK/pace_$1.txt" spin_s_mean)
  emu=$(emulated_spin "$2")
  echo "$live $emu"
}
read -r live_on emu_on <<<"$(pace on "$WORK/long")"
read -r live_off emu_off <<<"$(pace off "$WORK/soundoff")"
read -r live_d1 emu_d1 <<<"$(pace d1 "$WORK/delay1")"
row "Pace, default (sound on), s/spin" "$live_on" "$emu_on emulated" "$(calc %.2f "$live_on / $emu_on")" "1.5 - 2.5 s" \
  "$(verdict "$live_on >= 1.5 && $live_on <= 2.5")"
row "Pace, sound off, s/spin" "$live_off" "$emu_off emulated" "$(calc %.2f "$live_off / $emu_off")" "1.5 - 2.5 s" \
  "$(verdict "$live_off >= 1.5 && $live_off <= 2.5")"
row "Pace, reel delay 1, s/spin" "$live_d1" "$emu_d1 emulated" "$(calc %.2f "$live_d1 / $emu_d1")" "-" "-"

# --- Headless throughput: a game of THROUGHPUT_SPINS spins, simulated time ------------------
echo "bench: headless throughput ($THROUGHPUT_SPINS spins)..." >&2
keys=()
for ((i = 0; i < THROUGHPUT_SPINS; i++)); do keys+=(Space); done
"$PROBE" run "$GAME" --headless --limit 1000000 --dir "$WORK/long" time "${keys[@]}" time \
  >"$WORK/long_out.txt" 2>"$WORK/long_err.txt"
wall=$(get "$WORK/long_err.txt" wall_s)
emulated=$(awk -F: '{ t[NR] = $1 * 3600 + $2 * 60 + $3 } END { if (t[2] < t[1]) t[2] += 86400; printf "%.2f", t[2] - t[1] }' "$WORK/long_out.txt")
emu_per_wall=$(calc %.0f "$emulated / $wall")
live_emu_per_wall=$(calc %.3f "$emu_on / $live_on")
spins_per_wall=$(calc %.0f "$THROUGHPUT_SPINS / $wall")
live_spins_per_wall=$(calc %.3f "1 / $live_on")
row "Headless, emulated s per wall s" "$emu_per_wall" "$live_emu_per_wall live" "$(calc %.0f "$emu_per_wall / $live_emu_per_wall")" ">= 1000 x" \
  "$(verdict "$emu_per_wall / $live_emu_per_wall >= 1000")"
row "Headless, spins per wall s" "$spins_per_wall" "$live_spins_per_wall live" "$(calc %.0f "$spins_per_wall / $live_spins_per_wall")" ">= 1000 x" \
  "$(verdict "$spins_per_wall / $live_spins_per_wall >= 1000")"

# --- Output volume: bytes of one spin against a full redraw of each of its frames -----------
spin_bytes=$(get "$WORK/pace_on.txt" spin_bytes)
frames=$(get "$WORK/pace_on.txt" spin_frames)
full=$(get "$WORK/pace_on.txt" start_bytes)  # the first screen, painted whole
full_redraws=$(calc %.0f "$frames * $full")
row "Output of one spin, bytes" "$spin_bytes" "$full_redraws full" "$(calc %.3f "$spin_bytes / $full_redraws")" "<= 0.1" \
  "$(verdict "$spin_bytes / $full_redraws <= 0.1")"

# --- Start-up and memory against the minimal ncurses program --------------------------------
echo "bench: start-up ($STARTS x 2)..." >&2
: >"$WORK/start_game.txt"
: >"$WORK/start_min.txt"
for ((i = 0; i < STARTS; i++)); do
  "$PROBE" start "$GAME" --dir "$WORK/default" >>"$WORK/start_game.txt" 2>&1
  "$PROBE" start "$MINIMAL" >>"$WORK/start_min.txt" 2>&1
done
start_game=$(sed -n 's/^start_ms=//p' "$WORK/start_game.txt" | median)
start_min=$(sed -n 's/^start_ms=//p' "$WORK/start_min.txt" | median)
row "Start-up to first screen, ms" "$start_game" "$start_min minimal" "$(calc %.1f "$start_game / $start_min")" "<= 2" \
  "$(verdict "$start_game / $start_min <= 2")"
rss_min=$(sed -n 's/^maxrss_kb=//p' "$WORK/start_min.txt" | median)
rss_live=$(get "$WORK/pace_on.txt" maxrss_kb)
rss_headless=$(get "$WORK/long_err.txt" maxrss_kb)
row "Peak memory, live game, KiB" "$rss_live" "$rss_min minimal" "$(calc %.2f "$rss_live / $rss_min")" "<= 2" \
  "$(verdict "$rss_live / $rss_min <= 2")"
row "Peak memory, headless run, KiB" "$rss_headless" "$rss_min minimal" "$(calc %.2f "$rss_headless / $rss_min")" "-" "-"

printf '| %-34s | %14s | %18s | %9s | %-12s | %-4s |\n' "Measure" "Value" "Reference" "Ratio" "Target" "Met"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..16})" \
  "$(printf -- '-%.0s' {1..20})" "$(printf -- '-%.0s' {1..11})" "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..6})"
printf '%s\n' "${rows[@]}"
echo
echo "Live game: start, $SPINS spins, Esc, on a pseudo-terminal of 80 x 25 (TERM=$TERM), default"
echo "settings but for the points (50000, so no game ends). Pace reference: the same settings"
echo "headless, $SPINS spins of emulated time (stop counts are random, so the two samples differ)."
echo "Output reference: the spin's frames ($frames) x the bytes of the first screen painted whole ($full)."
echo "Headless run: the $THROUGHPUT_SPINS-spin game above; its script of $THROUGHPUT_SPINS actions is held in memory too."
