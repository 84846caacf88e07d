#!/usr/bin/env bash
# make fuzz-long: each fuzzer in turn until it has run its number of inputs, then one line each
# with the inputs run, the time, the coverage reached and the findings. FUZZ_JOBS independent
# fuzzing processes share one corpus (each takes up what the others add, every second), each
# running its share of the inputs; a process that finds a fault keeps it and stops, the others go
# on. libFuzzer's fork mode would restart its children every few seconds and run the corpus again
# each time, which cost it about 40 % of its inputs here. Each target starts from the kept corpus
# in fuzz/corpus/ and the one grown by earlier runs in the build directory; afterwards the two are
# merged to the inputs that each add coverage (-merge=1), and with FUZZ_KEEP=1 that merge
# replaces the kept corpus (fuzz/check_corpus.sh holds it to its stated size). Findings are kept
# in the build directory and fail the run.
# Usage: fuzz/run_long.sh FUZZ_BUILD   (FUZZ_JOBS processes; FUZZ_SECONDS caps each target's time)
set -u
BUILD=$1
JOBS=${FUZZ_JOBS:-$(nproc)}
CAP=${FUZZ_SECONDS:-7200}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
cd "$BUILD" || exit 1
BUILD_DIR=$(pwd)
found=0
summary=()
# The last progress line of every process's log: #inputs ... cov: edges ft: features ...
last_lines() { for f in "$1"/fuzz-*.log; do grep -E '^#[0-9]+' "$f" | tail -1; done; }
field() { sed -nE "s/.* $1: ([0-9]+).*/\\1/p"; }
# target, inputs to run in all, longest input
for row in "setup_file ${FUZZ_SETUP_INPUTS:-10000000} 512" "input ${FUZZ_INPUT_INPUTS:-1000000} 64" \
  "setup_file_parse ${FUZZ_PARSE_INPUTS:-10000000} 512" "recording ${FUZZ_RECORDING_INPUTS:-1000000} 4096"; do
  read -r t goal max_len <<<"$row"
  mkdir -p "corpus_long/$t" "findings/$t"
  # The parse-only target starts from the end-to-end one's seeds too: the same bytes, read alone.
  cp -n "$SOURCE/fuzz/corpus/$t/"* "$SOURCE/fuzz/corpus/${t%_parse}/"* "corpus_long/$t/" 2>/dev/null
  logs="fuzz_long_$t"
  rm -rf "$logs" && mkdir -p "$logs"
  echo "fuzz-long: fuzz_$t, $goal inputs on $JOBS processes..." >&2
  start=$(date +%s)
  # A 16 MB quarantine of freed memory (256 MB by default) still holds far more than one input
  # frees, and keeps each process's memory small, so the processes do not crowd the caches;
  # shorter allocation stacks make every allocation cheaper.
  (cd "$logs" && ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:malloc_context_size=8 \
    "$BUILD_DIR/fuzz/fuzz_$t" -jobs="$JOBS" -workers="$JOBS" -runs=$(((goal + JOBS - 1) / JOBS)) \
    -max_total_time="$CAP" -max_len="$max_len" -timeout=60 \
    -artifact_prefix="$BUILD_DIR/findings/$t/" "$BUILD_DIR/corpus_long/$t" >driver.log 2>&1)
  seconds=$(($(date +%s) - start))
  # The processes' corpus holds what each found on its own, often the same behaviour several
  # times: merged down to the inputs that each add coverage.
  rm -rf "corpus_long/$t.merged" && mkdir -p "corpus_long/$t.merged"
  if "./fuzz/fuzz_$t" -merge=1 -max_len="$max_len" -timeout=60 "corpus_long/$t.merged" \
    "corpus_long/$t" >"$logs/merge.log" 2>&1; then
    rm -rf "corpus_long/$t" && mv "corpus_long/$t.merged" "corpus_long/$t"
    if [ "${FUZZ_KEEP:-0}" = 1 ]; then
      rm -rf "$SOURCE/fuzz/corpus/$t" && cp -r "corpus_long/$t" "$SOURCE/fuzz/corpus/$t"
    fi
  else
    rm -rf "corpus_long/$t.merged"
  fi
  lines=$(last_lines "$logs")
  inputs=$(echo "$lines" | sed -nE 's/^#([0-9]+).*/\1/p' | awk '{ n += $1 } END { print n + 0 }')
  cov=$(echo "$lines" | field cov | sort -n | tail -1)
  ft=$(echo "$lines" | field ft | sort -n | tail -1)
  corp=$(find "corpus_long/$t" -type f | wc -l)
  bytes=$(find "corpus_long/$t" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }')
  count() { find "findings/$t" -type f -name "$1-*" | wc -l; }
  faults="$(count oom)/$(count timeout)/$(count crash)"
  findings=$(find "findings/$t" -type f | wc -l)
  found=$((found + findings))
  rate=$(awk -v n="$inputs" -v s="$seconds" -v j="$JOBS" 'BEGIN { printf "%.0f", n / (s > 0 ? s : 1) / j }')
  summary+=("fuzz_$t: $inputs inputs in $seconds s on $JOBS cores ($rate per second per core), coverage ${cov:-?} edges and ${ft:-?} features, corpus $corp files of $bytes bytes merged, findings $findings (oom/timeout/crash $faults)")
  if [ "$findings" -gt 0 ]; then
    summary+=("  kept in $BUILD/findings/$t/: $(find "findings/$t" -type f | head -5 | xargs -n1 basename | tr '\n' ' ')")
  fi
done
printf '%s\n' "${summary[@]}"
[ "$found" -eq 0 ]
