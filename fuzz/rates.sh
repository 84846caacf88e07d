#!/usr/bin/env bash
# make fuzz-rates (and the end of make bench): each fuzz target as one process on one core for
# FUZZ_RATE_SECONDS from a copy of the kept corpus, and one row each of the inputs it ran a
# second, against the rate before the emulated disk moved into memory and a bar. Fails (exit
# status 1) when a row misses its bar. The rates are wall time on a shared host: the rows say
# what makes them fail, and the other helpers' builds move them by a tenth or so.
# With FUZZ_REFERENCE_BUILD (a fuzz build of another commit), the reference is that build's
# targets, run at the same time as these on the same corpus (a paired measure); without it, the
# figure measured so on 2027-01-03 against the code before the disk moved into memory (fb66ae5).
# Usage: fuzz/rates.sh FUZZ_BUILD
set -u
BUILD=$1
REFERENCE_BUILD=${FUZZ_REFERENCE_BUILD:-}
SECONDS_EACH=${FUZZ_RATE_SECONDS:-20}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d /tmp/doralu_fuzz_rates.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
rows=()
missed=0
row() { rows+=("$(printf '| %-34s | %7s | %16s | %5s | %-10s | %-4s | %s |' "$@")"); }
# target, longest input, reference (inputs a second on one core of fb66ae5, the disk in a host
# directory, paired with this code from the kept corpus on 2027-01-03; the recording target's
# from its seeds, since from the kept corpus it soon meets the replay that never ended), bar,
# how it fails
while IFS='|' read -r t max_len reference bar fails; do
  [ -n "$t" ] || continue
  seeds=$SOURCE/fuzz/corpus/$t
  [ -d "$seeds" ] || seeds=$SOURCE/fuzz/corpus/${t%_parse}
  # One run from a copy of the seeds; the inputs run over the time they took ("Done N runs in S
  # second(s)"), or nothing when it did not finish.
  measure() {  # build name
    mkdir -p "$WORK/$2" && cp "$seeds"/* "$WORK/$2/"
    ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:malloc_context_size=8 \
      "$1/fuzz/fuzz_$t" -seed=1 -max_total_time="$SECONDS_EACH" -max_len="$max_len" \
      -timeout=60 -artifact_prefix="$WORK/$2." "$WORK/$2" >"$WORK/$2.log" 2>&1
    sed -nE 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\1 \2/p' "$WORK/$2.log" |
      awk '{ printf "%.0f", $1 / ($2 > 0 ? $2 : 1) }' >"$WORK/$2.rate"
  }
  if [ -n "$REFERENCE_BUILD" ]; then
    measure "$BUILD" "$t" &
    measure "$REFERENCE_BUILD" "$t.reference"
    wait
    reference=$(cat "$WORK/$t.reference.rate")
    # A reference that stopped on a finding of its own has no rate.
    label="${reference:-none} paired"
    reference=${reference:-0}
  else
    measure "$BUILD" "$t"
    label="$reference fb66ae5"
  fi
  rate=$(cat "$WORK/$t.rate")
  if [ -z "$rate" ]; then
    echo "fuzz-rates: fuzz_$t did not finish; its log:" >&2
    tail -n 20 "$WORK/$t.log" >&2
    rate=0
  fi
  met=yes
  [ "$rate" -ge "$bar" ] || { met=no; missed=1; }
  row "Fuzz $t, inputs/s on 1 core" "$rate" "$label" \
    "$(awk -v a="$rate" -v b="$reference" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')" ">= $bar" \
    "$met" "$fails"
done <<'EOF'
setup_file|512|975|2000|a start costs more (host file calls, allocations, checks in hot paths)
input|64|693|2000|a start or a spin costs more
recording|4096|3869|2000|a replay costs more
setup_file_parse|512|23142|20000|the reader or the writer costs more
EOF
printf '| %-34s | %7s | %16s | %5s | %-10s | %-4s | %s |\n' "Measure" "Value" "Reference" "Ratio" \
  "Target" "Met" "Fails when"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..9})" \
  "$(printf -- '-%.0s' {1..18})" "$(printf -- '-%.0s' {1..7})" "$(printf -- '-%.0s' {1..12})" \
  "$(printf -- '-%.0s' {1..6})" "$(printf -- '-%.0s' {1..40})"
printf '%s\n' "${rows[@]}"
echo
echo "One process a target for $SECONDS_EACH s from the kept corpus (fuzz/corpus/), AddressSanitizer"
echo "and UndefinedBehaviorSanitizer on, on a host shared with other work ($(nproc) cores)."
[ "$missed" -eq 0 ]
