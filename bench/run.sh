#!/usr/bin/env bash
# Measures the whole program from outside and prints one table. Every figure stands beside a
# reference that does not follow from it: the emulated period PC's own spins for the pace, the
# bytes of the cells that changed for the output, a 60-a-second monitor for the frames, a
# minimal ncurses program for start-up and memory (the same loading the audio library, for the
# memory with sound), a run a tenth as long for the memory of a long script (a twelfth as long
# for a gif: recording's). The last column says how each row fails. Usage: bench/run.sh [BUILD_DIR]
set -u
BUILD=${1:-build}
GAME=$(realpath "$BUILD/doralu")
PROBE=$(realpath "$BUILD/bench/pty_probe")
MINIMAL=$(realpath "$BUILD/bench/min_curses")
TOOLS=$(dirname "$(realpath "$0")")/tools
SPINS=${BENCH_SPINS:-20}
EMULATED_SPINS=${BENCH_EMULATED_SPINS:-200}
IDLE_SECONDS=${BENCH_IDLE_SECONDS:-10}
THROUGHPUT_SPINS=${BENCH_THROUGHPUT_SPINS:-10000}
GIF_SPINS=${BENCH_GIF_SPINS:-1200}
STARTS=${BENCH_STARTS:-9}
for f in "$GAME" "$PROBE" "$MINIMAL"; do
  [ -x "$f" ] || { echo "bench: $f is missing (make bench builds it)" >&2; exit 1; }
done
command -v tmux >/dev/null || { echo "bench: tmux is needed for the idle figures" >&2; exit 1; }
WINDOW=yes
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "bench: no $tool, so no window figures" >&2; WINDOW=; }
done
[ -x "$BUILD/doralu-window" ] || { echo "bench: no doralu-window, so no window figures" >&2; WINDOW=; }

export TERM=xterm-256color LC_ALL=C.UTF-8
WORK=$(mktemp -d /tmp/doralu_bench.XXXXXX)
TMUX_SOCKET=doralu_bench_$$
tmx() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }
XVFB_PID=
cleanup() {
  tmx kill-server 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# key=value lines of the probe -> a value
get() { sed -n "s/^$2=//p" "$1" | tail -1; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# numbers, one a line -> "MIN MEDIAN MAX SHARE_OUTSIDE_1.5-2.5_IN_PERCENT"
spread() {
  sort -g | awk '{ v[NR] = $1; if ($1 < 1.5 || $1 > 2.5) out++ }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.3f %.3f %.3f %.0f\n", v[1], m, v[NR], 100 * out / NR }'
}
# Processor time of a process and its threads so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
percent_of_core() { calc "%.2f" "100 * ($2 - $1) / ($3 * 1e9)"; }  # ns0 ns1 seconds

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
row() { rows+=("$(printf '| %-32s | %21s | %22s | %6s | %-22s | %-4s | %s |' "$@")"); }
verdict() { awk "BEGIN { print ($1) ? \"yes\" : \"NO\" }"; }

# --- Idle cost of the shipped terminal front end in tmux ------------------------------------
idle_terminal() {  # menu(0/1) -> percent of one core
  tmx new-session -d -s idle -x 80 -y 25 "exec $GAME --dir $WORK/long"
  sleep 2
  local pid t0 t1
  pid=$(tmx display -p -t idle '#{pane_pid}')
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != doralu ]; then
    echo "bench: the tmux pane does not run the game" >&2
    echo "-"
    return
  fi
  if [ "$1" = 1 ]; then tmx send-keys -t idle F2; sleep 1; fi
  t0=$(cpu_ns "$pid")
  sleep "$IDLE_SECONDS"
  t1=$(cpu_ns "$pid")
  tmx kill-server 2>/dev/null
  percent_of_core "$t0" "$t1" "$IDLE_SECONDS"
}
echo "bench: idle cost of the terminal (2 x $IDLE_SECONDS s in tmux)..." >&2
idle_key=$(idle_terminal 0)
idle_menu=$(idle_terminal 1)
idle_fails="it wakes while nothing changes"
row "Idle, terminal, key wait" "$idle_key % core" "-" "-" "< 1 %" "$(verdict "$idle_key < 1")" "$idle_fails"
row "Idle, terminal, Setup menu" "$idle_menu % core" "-" "-" "< 1 %" "$(verdict "$idle_menu < 1")" "$idle_fails"

# --- Pace: live spins on a pseudo-terminal against the period PC's emulated spins -----------
emulated_spins() {  # dir -> one emulated spin length a line, over EMULATED_SPINS spins
  { echo time; for ((i = 0; i < EMULATED_SPINS; i++)); do echo "Space time"; done; } >"$WORK/emulated.txt"
  "$GAME" --headless --limit 1e9 --dir "$1" --script "$WORK/emulated.txt" 2>/dev/null |
    awk -F: '{ t = $1 * 3600 + $2 * 60 + $3; if (NR > 1) printf "%.3f\n", t - last; last = t }'
}
live_spins() { sed -n 's/^spin_ns=//p' "$1" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'; }
echo "bench: pace ($SPINS live spins x 3, $EMULATED_SPINS emulated x 3)..." >&2
pace() {  # label dir: live spins with the present log, and the emulated spins of the same setup
  DORALU_PRESENT_LOG="$WORK/presents_$1.txt" "$PROBE" spins "$SPINS" "$GAME" --dir "$2" >"$WORK/pace_$1.txt" 2>&1
  live_spins "$WORK/pace_$1.txt" >"$WORK/live_$1.txt"
  emulated_spins "$2" >"$WORK/emulated_$1.txt"
}
pace on "$WORK/long"
pace off "$WORK/soundoff"
pace d1 "$WORK/delay1"
pace_fails="the live clock runs slow or fast"
# The stop counts are random, so two samples of spins differ: the medians of 20 spins of 1.7 to
# 2.8 s agree to some 5 %; a reel delay of 1 spreads its spins too widely for a target.
pace_row() {  # label title targets(0/1)
  local lmin lmed lmax lout emin emed emax eout ratio target=- met=- fails=-
  read -r lmin lmed lmax lout <<<"$(spread <"$WORK/live_$1.txt")"
  read -r emin emed emax eout <<<"$(spread <"$WORK/emulated_$1.txt")"
  ratio=$(calc %.3f "$lmed / $emed")
  if [ "$3" = 1 ]; then
    target="median 0.9-1.1 x PC" met=$(verdict "$ratio >= 0.9 && $ratio <= 1.1") fails=$pace_fails
  fi
  row "$2" "$(calc %.2f "$lmed") ($(calc %.2f "$lmin")-$(calc %.2f "$lmax"))" \
    "$(calc %.2f "$emed") ($(calc %.2f "$emin")-$(calc %.2f "$emax")) PC" "$ratio" "$target" "$met" "$fails"
  if [ "$3" = 1 ]; then
    # 20 spins give the share to some 7 points either way, so 20 points is a real difference.
    row "  spins outside 1.5-2.5 s" "$lout %" "$eout % PC" "-" "within 20 points of PC" \
      "$(verdict "$lout - $eout <= 20 && $eout - $lout <= 20")" "spins drag or rush"
  fi
}
pace_row on "Pace, sound on, s/spin" 1
pace_row off "Pace, sound off, s/spin" 1
pace_row d1 "Pace, reel delay 1, s/spin" 0

# --- Frames: gaps between the terminal's presents while the reels move ---------------------
frame_row() {  # title presents spins
  local gaps median p95 max
  gaps=$(awk -f "$TOOLS/frame_gaps.awk" "$3" "$2")
  median=$(echo "$gaps" | sed -n 's/.*median_ms=\([^ ]*\).*/\1/p')
  p95=$(echo "$gaps" | sed -n 's/.*p95_ms=\([^ ]*\).*/\1/p')
  max=$(echo "$gaps" | sed -n 's/.*max_ms=\([^ ]*\).*/\1/p')
  if [ "$median" = - ]; then
    row "$1" "-" "16.67 (60 a second)" "-" "med 17 p95 25 max 50" "NO" "no frames were logged"
    return
  fi
  row "$1" "$median / $p95 / $max" "16.67 (60 a second)" "$(calc %.2f "$median / 16.667")" \
    "med 17 p95 25 max 50" "$(verdict "$median <= 17 && $p95 <= 25 && $max <= 50")" "a frame waits while the reels move"
}
sed -n 's/^spin_ns=//p' "$WORK/pace_on.txt" >"$WORK/spins_on.txt"
frame_row "Frames, terminal, ms med/p95/max" "$WORK/presents_on.txt" "$WORK/spins_on.txt"

# --- Output volume of a spin against the bytes of the cells that changed -------------------
spin_bytes=$(get "$WORK/pace_on.txt" spin_bytes)
least=$(awk 'FNR == NR { from[++n] = $1; to[n] = $2; next }
  { for (i = 1; i <= n; i++) if ($1 >= from[i] && $1 <= to[i]) { s += $4; break } }
  END { printf "%.0f", s / n }' "$WORK/spins_on.txt" "$WORK/presents_on.txt")
# The writer sends only the parts of a rendition that change, lets a blank keep the foreground
# and takes the cheapest way over a gap and into the next row: 3.38 x, the same to 0.01 over
# runs. Whole renditions again give 3.9 x, whole moves instead of CSI n C 4.25 x, blanks in
# their own foreground 3.58 x, no new lines 3.47 x. It cannot come near 2 x: a reel row is three
# runs of three cells seven apart, so CSI 7 C twice and a move into the row (seven bytes at
# least) cost 2.7 x before any colour.
row "Output of one spin, bytes" "$spin_bytes" "$least changed cells" "$(calc %.2f "$spin_bytes / $least")" \
  "<= 3.45 x cells" "$(verdict "$spin_bytes <= 3.45 * $least")" "more than the changes is sent"

# --- The terminal's share of a core while the reels turn, on every adapter ------------------
# The program's port waits (the retrace guard, the timer) are answered in one step on the live
# clock too, so the host sleeps until the next frame rather than waking at every status poll.
ADAPTER_SPINS=${BENCH_ADAPTER_SPINS:-5}
echo "bench: the terminal during spins ($ADAPTER_SPINS live spins on each adapter)..." >&2
for adapter in mda hercules cga ega-mono ega vga-mono vga; do
  "$PROBE" spins "$ADAPTER_SPINS" "$GAME" --dir "$WORK/long" --adapter "$adapter" >"$WORK/spins_$adapter.txt" 2>&1
  spun=$(live_spins "$WORK/spins_$adapter.txt" | awk '{ s += $1 } END { printf "%.3f", s }')
  share=$(calc %.2f "100 * $(get "$WORK/spins_$adapter.txt" cpu_s) / $spun")
  row "Spins, terminal, $adapter" "$share % core" "-" "-" "<= 2 %" "$(verdict "$share <= 2")" \
    "it wakes at every status poll"
done

# --- The window under Xvfb: idle, frames, processor and memory during spins -----------------
if [ -n "$WINDOW" ]; then
  echo "bench: the window under Xvfb (2 x $IDLE_SECONDS s idle, $SPINS spins)..." >&2
  for d in $(seq 90 120); do [ -e "/tmp/.X$d-lock" ] || break; done
  Xvfb ":$d" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$d"
  sleep 1
  DORALU_PRESENT_LOG="$WORK/presents_window.txt" SDL_AUDIODRIVER=dummy "$GAME" --window --dir "$WORK/long" \
    >/dev/null 2>&1 &
  wpid=$!
  win=$(timeout 20 xdotool search --sync --name "Doralu Gibex" 2>/dev/null | head -1)
  if [ -z "$win" ]; then
    echo "bench: the window did not open" >&2
  else
    sleep 2
    t0=$(cpu_ns "$wpid"); sleep "$IDLE_SECONDS"; t1=$(cpu_ns "$wpid")
    widle_key=$(percent_of_core "$t0" "$t1" "$IDLE_SECONDS")
    xdotool key --window "$win" F2; sleep 1
    t0=$(cpu_ns "$wpid"); sleep "$IDLE_SECONDS"; t1=$(cpu_ns "$wpid")
    widle_menu=$(percent_of_core "$t0" "$t1" "$IDLE_SECONDS")
    xdotool key --window "$win" Escape; sleep 1
    rss_before=$(awk '/VmRSS/ { print $2 }' "/proc/$wpid/status")
    from=$(tail -1 "$WORK/presents_window.txt" | cut -d' ' -f1)
    t0=$(cpu_ns "$wpid"); s0=$(date +%s.%N)
    for ((i = 0; i < SPINS; i++)); do xdotool key --window "$win" space; sleep 3.5; done
    t1=$(cpu_ns "$wpid"); s1=$(date +%s.%N)
    wcpu=$(percent_of_core "$t0" "$t1" "$(calc %.3f "$s1 - $s0")")
    whwm=$(awk '/VmHWM/ { print $2 }' "/proc/$wpid/status")
    xdotool key --window "$win" Escape; sleep 1
    kill "$wpid" 2>/dev/null
    echo "$from 99999999999999999999" >"$WORK/spins_window.txt"
    row "Idle, window, key wait" "$widle_key % core" "-" "-" "< 1 %" "$(verdict "$widle_key < 1")" "$idle_fails"
    row "Idle, window, Setup menu" "$widle_menu % core" "-" "-" "< 1 %" "$(verdict "$widle_menu < 1")" "$idle_fails"
    frame_row "Frames, window, ms med/p95/max" "$WORK/presents_window.txt" "$WORK/spins_window.txt"
    # The terminal's share of a core over its live spins, from the probe's processor time.
    tspin=$(awk '{ s += $1 } END { print s }' "$WORK/live_on.txt")
    tcpu=$(calc %.2f "100 * $(get "$WORK/pace_on.txt" cpu_s) / $tspin")
    row "Window in spins, % core" "$wcpu" "$tcpu terminal" "$(calc %.1f "$wcpu / $tcpu")" "< 50 %" \
      "$(verdict "$wcpu < 50")" "drawing costs more than the game"
    row "Window in spins, peak KiB" "$whwm" "$rss_before before" "$(calc %.2f "$whwm / $rss_before")" "<= 1.1 x" \
      "$(verdict "$whwm <= 1.1 * $rss_before")" "spins leave memory behind"
  fi
  kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=
fi

# --- The web page at rest: its renderer processes in headless Chromium (make web's site) -----
WEB_SITE=${BENCH_WEB_SITE:-build-web/site}
if [ -f "$WEB_SITE/doralu.wasm" ] && [ -d web/node_modules ] && command -v chromium >/dev/null; then
  echo "bench: the web page at rest..." >&2
  node web/test/idle_bench.mjs "$WEB_SITE" "$IDLE_SECONDS" >"$WORK/web_idle.txt" 2>&1
  pidle_key=$(get "$WORK/web_idle.txt" key); pidle_menu=$(get "$WORK/web_idle.txt" menu)
  if [ -n "$pidle_key" ] && [ -n "$pidle_menu" ]; then
    row "Idle, web page, key wait" "$pidle_key % core" "-" "-" "< 0.3 %" "$(verdict "$pidle_key < 0.3")" "$idle_fails"
    row "Idle, web page, Setup menu" "$pidle_menu % core" "-" "-" "< 0.3 %" "$(verdict "$pidle_menu < 0.3")" "$idle_fails"
  else
    echo "bench: the web page did not run: $(tail -3 "$WORK/web_idle.txt")" >&2
  fi
else
  echo "bench: no web page figures (make web and make web-test first, and chromium)" >&2
fi

# --- Headless throughput and memory: a long script, and one a tenth as long ----------------
# Throughput in pairs with the kept reference build (bench/reference_build.sh, the commit
# bench/reference.txt holds): each pair runs the two one after the other on a copy of the same
# game directory, so both meet the same load; a row's ratio is the median of the pairs' ratios
# and fails below HEADLESS_TOLERANCE (a build against itself gives 0.98 to 1.02 on a quiet host).
HEADLESS_PAIRS=${BENCH_HEADLESS_PAIRS:-3}
HEADLESS_TOLERANCE=${BENCH_HEADLESS_TOLERANCE:-0.85}
REFERENCE=$(JOBS=${JOBS:-4} "$(dirname "$0")/reference_build.sh" "$BUILD")
echo "bench: headless throughput ($THROUGHPUT_SPINS spins, $HEADLESS_PAIRS pairs, then a tenth)..." >&2
for spins in "$THROUGHPUT_SPINS" $((THROUGHPUT_SPINS / 10)); do
  { echo time; for ((i = 0; i < spins; i++)); do echo Space; done; echo time; } >"$WORK/script_$spins.txt"
done
headless_run() {  # binary spins label: the probe's figures in headless_LABEL_err.txt
  rm -rf "$WORK/run_$3"
  cp -r "$WORK/long" "$WORK/run_$3"
  "$PROBE" run "$1" --headless --limit 1e9 --dir "$WORK/run_$3" --script "$WORK/script_$2.txt" \
    >"$WORK/headless_$3_out.txt" 2>"$WORK/headless_$3_err.txt"
}
emulated_per_wall() {  # label -> emulated seconds per wall second of that run
  local wall emulated
  wall=$(get "$WORK/headless_$1_err.txt" wall_s)
  emulated=$(awk -F: '{ t[NR] = $1 * 3600 + $2 * 60 + $3 } END { if (t[2] < t[1]) t[2] += 86400; printf "%.2f", t[2] - t[1] }' "$WORK/headless_$1_out.txt")
  calc %.0f "$emulated / $wall"
}
: >"$WORK/pairs.txt"
# One short untimed run of each first, and the pairs' order alternating, so that neither build
# is always the one that runs first after a pause.
headless_run "$GAME" $((THROUGHPUT_SPINS / 10)) warm
[ -n "$REFERENCE" ] && headless_run "$REFERENCE" $((THROUGHPUT_SPINS / 10)) warm_reference
for ((p = 0; p < HEADLESS_PAIRS; p++)); do
  [ -n "$REFERENCE" ] && ((p % 2 == 1)) && headless_run "$REFERENCE" "$THROUGHPUT_SPINS" "reference_$p"
  headless_run "$GAME" "$THROUGHPUT_SPINS" "long_$p"
  now=$(emulated_per_wall "long_$p")
  if [ -n "$REFERENCE" ]; then
    ((p % 2 == 0)) && headless_run "$REFERENCE" "$THROUGHPUT_SPINS" "reference_$p"
    before=$(emulated_per_wall "reference_$p")
    echo "$now $before $(calc %.4f "$now / $before")" >>"$WORK/pairs.txt"
  else
    echo "$now - -" >>"$WORK/pairs.txt"
  fi
done
cp "$WORK/headless_long_0_err.txt" "$WORK/headless_long_err.txt"
headless_run "$GAME" $((THROUGHPUT_SPINS / 10)) short
emu_per_wall=$(awk '{ print $1 }' "$WORK/pairs.txt" | median)
live_spin=$(median <"$WORK/live_on.txt")
# A spin of this script takes the same emulated time in both builds, so spins per wall second
# go as emulated seconds do.
spin_s=$(awk -F: '{ t[NR] = $1 * 3600 + $2 * 60 + $3 } END { printf "%.6f", (t[2] - t[1]) / '"$THROUGHPUT_SPINS"' }' "$WORK/headless_long_0_out.txt")
spins_per_wall=$(calc %.0f "$emu_per_wall / $spin_s")
if [ -n "$REFERENCE" ]; then
  emu_ref=$(awk '{ print $2 }' "$WORK/pairs.txt" | median)
  paired=$(awk '{ print $3 }' "$WORK/pairs.txt" | median)
  row "Headless, emulated s per wall s" "$emu_per_wall" "$emu_ref reference" "$(calc %.2f "$paired")" \
    ">= ${HEADLESS_TOLERANCE} x ref (paired)" "$(verdict "$paired >= $HEADLESS_TOLERANCE")" \
    "it is slower than the reference"
  row "Headless, spins per wall s" "$spins_per_wall" "$(calc %.0f "$emu_ref / $spin_s") reference" \
    "$(calc %.2f "$paired")" ">= ${HEADLESS_TOLERANCE} x ref (paired)" \
    "$(verdict "$paired >= $HEADLESS_TOLERANCE")" "it is slower than the reference"
else
  row "Headless, emulated s per wall s" "$emu_per_wall" "1 live" "$emu_per_wall" ">= 1000 x" \
    "$(verdict "$emu_per_wall >= 1000")" "the emulation slows (no reference)"
  row "Headless, spins per wall s" "$spins_per_wall" "$(calc %.3f "1 / $live_spin") live" \
    "$(calc %.0f "$spins_per_wall * $live_spin")" ">= 1000 x" \
    "$(verdict "$spins_per_wall * $live_spin >= 1000")" "the emulation slows (no reference)"
fi

# --- A gif: recording's memory: a long one against one a twelfth as long ------------------
echo "bench: gif: recordings ($GIF_SPINS spins, then a twelfth)..." >&2
gif_run() {  # spins label
  { echo "gif:$WORK/$2.gif"; for ((i = 0; i < $1; i++)); do echo Space; done; echo wait:3; } \
    >"$WORK/gif_$2.txt"
  "$PROBE" run "$GAME" --headless --limit 1e9 --dir "$WORK/long" --script "$WORK/gif_$2.txt" \
    >/dev/null 2>"$WORK/gif_$2_err.txt"
}
gif_run "$GIF_SPINS" gif_long
gif_run $((GIF_SPINS / 12)) gif_short
rss_gif_long=$(get "$WORK/gif_gif_long_err.txt" maxrss_kb)
rss_gif_short=$(get "$WORK/gif_gif_short_err.txt" maxrss_kb)
row "Peak memory, gif: recording, KiB" "$rss_gif_long" "$rss_gif_short a twelfth" \
  "$(calc %.2f "$rss_gif_long / $rss_gif_short")" "<= 1.05 x" \
  "$(verdict "$rss_gif_long <= 1.05 * $rss_gif_short")" "a recording holds its frames"
rm -f "$WORK/gif_long.gif" "$WORK/gif_short.gif"

# --- Start-up and memory against the minimal ncurses program --------------------------------
echo "bench: start-up ($STARTS x 2)..." >&2
: >"$WORK/start_game.txt"
: >"$WORK/start_min.txt"
: >"$WORK/start_audio.txt"
for ((i = 0; i < STARTS; i++)); do
  "$PROBE" start "$GAME" --dir "$WORK/default" >>"$WORK/start_game.txt" 2>&1
  "$PROBE" start "$MINIMAL" >>"$WORK/start_min.txt" 2>&1
  "$PROBE" start "$MINIMAL" --audio >>"$WORK/start_audio.txt" 2>&1
done
# A program that never ran (exit 127: not built, not found) leaves the probe's own image as its
# peak, some 1 300 KiB, which would pass for a minimal program that needs little.
minimal_ran=yes
for f in start_min start_audio; do
  [ "$(grep -c '^exit=0$' "$WORK/$f.txt")" = "$STARTS" ] || {
    echo "bench: $MINIMAL did not run to its end every time ($f.txt)" >&2
    minimal_ran=
  }
done
start_game=$(sed -n 's/^start_ms=//p' "$WORK/start_game.txt" | median)
start_min=$(sed -n 's/^start_ms=//p' "$WORK/start_min.txt" | median)
row "Start-up to first screen, ms" "$start_game" "$start_min minimal" "$(calc %.1f "$start_game / $start_min")" "<= 2 x" \
  "$(verdict "$start_game / $start_min <= 2")" "start-up work grows"
# The live game's peak over its 20 spins. Sound off, the game's own against the minimal program.
# Sound on, the terminal loads SDL2 and the audio stack under it (PulseAudio, ALSA, D-Bus, X11:
# some 7 000 KiB) at the first tone, whether or not a device opens; so that row is held against
# the same build's sound-off peak plus what loading them costs the minimal program (--audio, the
# same calls on a thread of its own) over its plain peak.
rss_min=$(sed -n 's/^maxrss_kb=//p' "$WORK/start_min.txt" | median)
rss_audio=$(sed -n 's/^maxrss_kb=//p' "$WORK/start_audio.txt" | median)
rss_off=$(get "$WORK/pace_off.txt" maxrss_kb)
rss_on=$(get "$WORK/pace_on.txt" maxrss_kb)
rss_long=$(get "$WORK/headless_long_err.txt" maxrss_kb)
rss_short=$(get "$WORK/headless_short_err.txt" maxrss_kb)
if [ -n "$minimal_ran" ]; then
  row "Peak KiB, live game, sound off" "$rss_off" "$rss_min minimal" "$(calc %.2f "$rss_off / $rss_min")" "<= 2 x" \
    "$(verdict "$rss_off / $rss_min <= 2")" "the game holds more"
  audio_cost=$(calc %.0f "$rss_audio - $rss_min")
  rss_expected=$(calc %.0f "$rss_off + $audio_cost")
  row "Peak KiB, live game, sound on" "$rss_on" "$rss_expected off+audio" "$(calc %.2f "$rss_on / $rss_expected")" \
    "<= 1.1 x" "$(verdict "$rss_on <= 1.1 * $rss_expected")" "the sound holds more than SDL2 costs"
else
  row "Peak KiB, live game, sound off" "$rss_off" "- minimal" "-" "<= 2 x" "NO" "the minimal program did not run"
  row "Peak KiB, live game, sound on" "$rss_on" "- off+audio" "-" "<= 1.1 x" "NO" "the minimal program did not run"
fi
row "Peak memory, long script, KiB" "$rss_long" "$rss_short a tenth" "$(calc %.2f "$rss_long / $rss_short")" "<= 1.05 x" \
  "$(verdict "$rss_long <= 1.05 * $rss_short")" "memory grows with a run"

printf '| %-32s | %21s | %22s | %6s | %-22s | %-4s | %s |\n' "Measure" "Value" "Reference" "Ratio" "Target" "Met" "Fails when"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..34})" "$(printf -- '-%.0s' {1..23})" \
  "$(printf -- '-%.0s' {1..24})" "$(printf -- '-%.0s' {1..8})" "$(printf -- '-%.0s' {1..24})" "$(printf -- '-%.0s' {1..6})" \
  "$(printf -- '-%.0s' {1..36})"
printf '%s\n' "${rows[@]}"
echo
echo "Live game: $SPINS spins on a pseudo-terminal of 80 x 25 (TERM=$TERM) and in a window under"
echo "Xvfb, default settings but for the points (50000, so no game ends). Pace: the live spins'"
echo "median (min-max) against $EMULATED_SPINS spins of the same settings on the emulated PC"
echo "(headless); stop counts are random, so the samples differ. Frames: the gaps between the"
echo "front end's presents (its own DORALU_PRESENT_LOG) while the screen changes within a frame of"
echo "the picture before; the reels' slow-down at the end of a spin is the game's own and left out."
echo "Output: the bytes written in a spin against the UTF-8 bytes of the cells that changed."
echo "Idle: processor time of the shipped front end's threads (/proc/PID/task/*/schedstat)."
echo "Headless: $THROUGHPUT_SPINS spins in $HEADLESS_PAIRS runs paired with the reference build's"
echo "(${REFERENCE:-none}), their order alternating; a row fails below $HEADLESS_TOLERANCE of it."
