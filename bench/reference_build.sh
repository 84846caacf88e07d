#!/usr/bin/env bash
# Builds the kept reference of the benchmarks (the commit bench/reference.txt holds, or
# BENCH_BASE_REF) once per commit, in BUILD_DIR/bench_reference/COMMIT, and prints the path of its
# doralu; BENCH_BASE_BINARY=path is used as it is. Prints nothing (and says why on standard error)
# when the reference cannot be had, so a row without it shows "-" and fails nothing.
#
# Usage: bench/reference_build.sh BUILD_DIR
set -u
BUILD=$(realpath "${1:-build}")
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${BENCH_BASE_BINARY:-}" ]; then
  realpath "$BENCH_BASE_BINARY"
  exit 0
fi
ref=${BENCH_BASE_REF:-$(awk '!/^#/ && NF { print $1; exit }' "$SOURCE/bench/reference.txt")}
commit=$(git -C "$SOURCE" rev-parse --verify --quiet "$ref^{commit}") || {
  echo "bench: the reference $ref is no commit here; its columns stay empty" >&2
  exit 0
}
dir="$BUILD/bench_reference/$commit"
if [ ! -x "$dir/build/doralu" ]; then
  echo "bench: building the reference $ref (${commit:0:12}) in $dir..." >&2
  rm -rf "$dir"
  git -C "$SOURCE" worktree prune
  mkdir -p "$dir"
  if ! { git -C "$SOURCE" worktree add --detach "$dir/src" "$commit" >/dev/null 2>&1 &&
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORALU_WINDOW=OFF \
      >/dev/null 2>&1 &&
    cmake --build "$dir/build" -j "${JOBS:-4}" --target doralu >/dev/null 2>&1; }; then
    echo "bench: the reference $ref did not build; its columns stay empty" >&2
    exit 0
  fi
  # The sources are only needed for the build.
  git -C "$SOURCE" worktree remove --force "$dir/src" >/dev/null 2>&1
fi
echo "$dir/build/doralu"
