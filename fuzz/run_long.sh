#!/usr/bin/env bash
# make fuzz-long: each fuzzer in turn on every core (libFuzzer's fork mode) for a set time, then
# one line each with the inputs run, the coverage reached and the findings. The corpus grows in
# the build directory from run to run; findings are kept there too and fail the run.
# Usage: fuzz/run_long.sh FUZZ_BUILD   (FUZZ_SECONDS per target, FUZZ_JOBS processes)
set -u
BUILD=$1
SECONDS_EACH=${FUZZ_SECONDS:-600}
JOBS=${FUZZ_JOBS:-$(nproc)}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
cd "$BUILD" || exit 1
found=0
summary=()
for t in setup_file input; do
  case $t in setup_file) max_len=512 ;; *) max_len=64 ;; esac
  mkdir -p "corpus_long/$t" "findings/$t"
  cp -n "$SOURCE/fuzz/corpus/$t/"* "corpus_long/$t/" 2>/dev/null
  echo "fuzz-long: fuzz_$t on $JOBS processes for $SECONDS_EACH s..." >&2
  ASAN_OPTIONS=detect_leaks=1 "./fuzz/fuzz_$t" -fork="$JOBS" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$SECONDS_EACH" -max_len="$max_len" -timeout=60 \
    -artifact_prefix="findings/$t/" "corpus_long/$t" >"fuzz_long_$t.log" 2>&1
  # The fork mode's last progress line: #inputs: cov: edges ft: features corp: entries ...
  last=$(grep -E '^#[0-9]+: cov:' "fuzz_long_$t.log" | tail -1)
  inputs=$(echo "$last" | sed -E 's/^#([0-9]+):.*/\1/')
  cov=$(echo "$last" | sed -E 's/.* cov: ([0-9]+).*/\1/')
  ft=$(echo "$last" | sed -E 's/.* ft: ([0-9]+).*/\1/')
  corp=$(echo "$last" | sed -E 's/.* corp: ([0-9]+).*/\1/')
  faults=$(echo "$last" | sed -E 's/.* oom\/timeout\/crash: ([0-9\/]+).*/\1/')
  findings=$(find "findings/$t" -type f | wc -l)
  found=$((found + findings))
  rate=$(awk -v n="${inputs:-0}" -v s="$SECONDS_EACH" -v j="$JOBS" 'BEGIN { printf "%.0f", n / s / j }')
  summary+=("fuzz_$t: ${inputs:-0} inputs in $SECONDS_EACH s on $JOBS cores ($rate per second per core), coverage ${cov:-?} edges and ${ft:-?} features, corpus ${corp:-?}, findings $findings (oom/timeout/crash ${faults:-?})")
  if [ "$findings" -gt 0 ]; then
    summary+=("  kept in $BUILD/findings/$t/: $(find "findings/$t" -type f | head -5 | xargs -n1 basename | tr '\n' ' ')")
  fi
done
printf '%s\n' "${summary[@]}"
[ "$found" -eq 0 ]
